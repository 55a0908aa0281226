#pragma once

#include <string>
#include <string_view>

// The program keeps text as UTF-8; the Win32 API takes and gives UTF-16.
namespace window {

std::wstring toUtf16(std::string_view text);
std::string toUtf8(std::wstring_view text);

}  // namespace window
