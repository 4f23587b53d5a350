#include "layered.h"

#include "fade_constants.h"
#include "system_function.h"

bool openLayeredTarget(LayeredTarget& target) {
    target.window = GetForegroundWindow();
    target.library = LoadLibraryW(kLayeredLibrary);
    target.setAttributes = systemFunction<SetAttributesFunction>(target.library, kLayeredFunction);
    if (target.setAttributes != nullptr) return true;
    MessageBoxW(nullptr, kNoLayeredText, kErrorCaption, kNoLayeredStyle);
    FreeLibrary(target.library);
    return false;
}
