#pragma once

// What the Win32 bodies of the file layer share, and the Windows window's text conversion.

#include <string>
#include <string_view>

#include "file_error.h"

namespace platform::win32 {

// UTF-8 inside the program, UTF-16 at the API. A path that is not valid UTF-8 cannot name a
// file on Windows: widen() returns false for it.
[[nodiscard]] bool widen(std::string_view utf8, std::wstring& wide);
std::string narrow(std::wstring_view wide);
// For text that is shown, not a path: bytes that are not UTF-8 become U+FFFD.
std::wstring widenText(std::string_view utf8);

// Maps a GetLastError() code onto the cause the user is told about.
FileCause causeFromError(unsigned long error) noexcept;

// The cause of the calling thread's last failed Win32 call.
FileCause lastCause() noexcept;

}  // namespace platform::win32
