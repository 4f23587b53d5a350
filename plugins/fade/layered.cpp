#include "layered.h"

#include "fade_constants.h"

bool openLayeredTarget(LayeredTarget& target) {
    target.window = GetForegroundWindow();
    target.library = LoadLibraryA(kLayeredLibrary);
    // Through void (*)(): the generic pointer type the compiler lets us cast from.
    target.setAttributes = reinterpret_cast<SetAttributesFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(target.library, kLayeredFunction)));
    if (target.setAttributes != nullptr) return true;
    MessageBoxA(nullptr, kNoLayeredText, kErrorCaption, kNoLayeredStyle);
    FreeLibrary(target.library);
    return false;
}
