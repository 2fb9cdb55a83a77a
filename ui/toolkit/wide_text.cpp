// UTF-8 and UTF-16 through the system's own conversion.
#include "wide_text.h"

#include <windows.h>

namespace toolkit {

// Converts between UTF-8 and UTF-16 with two system calls each way: the first, without a buffer,
// measures the result, and the second fills a string of that size. Lengths are passed explicitly,
// so no terminator is needed or added.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length)
{
    // The system call fails on a zero length, so empty text returns early.
    if (length == 0)
        return std::string();
    const int size = static_cast<int>(length);
    std::string utf8(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string Utf8(const std::wstring& wide)
{
    return Utf8(wide.data(), wide.size());
}

}  // namespace toolkit
