// UTF-8 and UTF-16 names through the system's own converter.
#include "platform/wide_win32.h"

#include <windows.h>

std::wstring wide_from_utf8(const char* text) {
    // The first call only measures the string. With a length of -1 the count includes the
    // terminating null, and invalid UTF-8 makes the count 0.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0) return L"";
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length);
    // Drops the null that the converter wrote. For "ab" the length is 3 and the result keeps 2
    // characters.
    wide.resize(size_t(length) - 1);
    return wide;
}

std::string utf8_from_wide(const wchar_t* text) {
    // Same measure-then-fill pattern; no flag is given for the wide input.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "";
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(size_t(length) - 1);
    return narrow;
}
