#include <windows.h>

#include <array>
#include <cctype>
#include <string>

#include "entry_name.h"

namespace platform {

namespace {

// Whether Windows reads `name` as one of the devices it gives every folder: CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, their superscript forms COM¹-COM³ and LPT¹-LPT³,
// and the console's CONIN$ and CONOUT$, in any case. Windows reads the part before the first
// dot with its trailing spaces and dots dropped, so "CON .txt" is the console too.
bool isDeviceName(std::string_view name)
{
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.pop_back();
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    constexpr std::array kDevices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (stem == device)
            return true;
    }
    if (!stem.starts_with("COM") && !stem.starts_with("LPT"))
        return false;
    const std::string_view number = std::string_view(stem).substr(3);
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '9')
        return true;
    // Superscript one, two and three in UTF-8.
    constexpr std::array kSuperscripts{"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    for (const char* digit : kSuperscripts) {
        if (number == digit)
            return true;
    }
    return false;
}

bool isUtf8(std::string_view name)
{
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(),
                                 static_cast<int>(name.size()), nullptr, 0) > 0;
}

}  // namespace

std::string_view platformUnsafeNameReason(std::string_view name) noexcept
{
    // What Windows reads as a separator, a drive, a stream, a wildcard or a redirection.
    static constexpr std::string_view kReserved = "\\<>:\"|?*";
    static constexpr std::array<std::string_view, kReserved.size()> kReasons{
        "it contains \"\\\"", "it contains \"<\"", "it contains \">\"", "it contains \":\"",
        "it contains '\"'",   "it contains \"|\"", "it contains \"?\"", "it contains \"*\""};
    for (std::size_t i = 0; i < kReserved.size(); ++i) {
        if (name.find(kReserved[i]) != std::string_view::npos)
            return kReasons[i];
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            return "it contains a control byte";
    }
    // Windows drops a trailing dot or space, which would name another file.
    if (name.back() == '.')
        return "it ends in a dot";
    if (name.back() == ' ')
        return "it ends in a space";
    if (isDeviceName(name))
        return "it is a device name";
    // The names are written in UTF-16: bytes that are no UTF-8 spell no name at all.
    if (!isUtf8(name))
        return "it is not UTF-8";
    return {};
}

}  // namespace platform
