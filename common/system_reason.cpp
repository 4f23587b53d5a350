#include "system_reason.h"

#include "shared_texts.h"

void systemReason(DWORD error, wchar_t* out, int size) {
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, out,
                                  static_cast<DWORD>(size), nullptr);
    while (length > 0 && (out[length - 1] == L'\r' || out[length - 1] == L'\n')) out[--length] = L'\0';
    // The code's text is far shorter than any buffer a caller has for a reason.
    if (length == 0) wsprintfW(out, kErrorCodeFormat, error);
}
