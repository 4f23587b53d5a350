#include "unicode_settings.h"

std::wstring sectionW(int n, const std::wstring& key, int shift, const std::wstring& file, const std::wstring& dir,
                      const std::wstring& param) {
    return L"[" + std::to_wstring(n) + L"]\r\nKey=" + key + L"\r\nShift=" + std::to_wstring(shift) + L"\r\nFile=" +
           file + L"\r\nDir=" + dir + L"\r\nParam=" + param + L"\r\nTitle=\r\n";
}

std::string unicodeSettings(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}
