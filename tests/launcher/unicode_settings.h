// Settings files in UTF-16, as the editor stores a table with a text
// outside the code page.
#pragma once

#include <string>

// "[n]\r\nKey=..\r\nShift=..\r\nFile=..\r\nDir=..\r\nParam=..\r\nTitle=\r\n"
std::wstring sectionW(int n, const std::wstring& key, int shift, const std::wstring& file,
                      const std::wstring& dir = L"", const std::wstring& param = L"");
// The bytes of a settings file holding text in UTF-16 LE with its byte-order mark.
std::string unicodeSettings(const std::wstring& text);
