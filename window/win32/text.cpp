#include "window/win32/text.h"

#include <windows.h>

#include "platform/win32.h"

namespace window {

// Bytes that are not UTF-8 become U+FFFD: this is for text shown, not for paths.
std::wstring toUtf16(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view text)
{
    return platform::win32::narrow(text);
}

}  // namespace window
