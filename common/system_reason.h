// The system's own words for an error code, as the error boxes quote them.
#pragma once

#include <windows.h>

// Writes the system's text for error into out (size characters), without the
// line break it ends in, or "エラーコード n" where the system has none.
void systemReason(DWORD error, wchar_t* out, int size);
