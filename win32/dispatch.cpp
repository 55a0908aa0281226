/*
 * Shows the program's message boxes, captioned with the executable's name. That name and the
 * out-of-memory text are built on first use and kept in static locals. prepareOutOfMemoryReport()
 * forces both early, so that reportOutOfMemory() has nothing left to build when memory is gone.
 */
#include "win32/dispatch.h"

#include "res/strings.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace win32 {

std::wstring applicationNameFromPath(std::wstring_view path)
{
    const std::size_t folderEnd = path.find_last_of(L"\\/");
    std::wstring_view name =
        folderEnd == std::wstring_view::npos ? path : path.substr(folderEnd + 1);
    // A name that only begins with a dot is kept: ".tool" stays ".tool", while "a.b.exe" gives
    // "a.b".
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::wstring(name);
}

const std::wstring& applicationName()
{
    static const std::wstring name = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            // A length equal to the buffer size means the path was cut short, so the buffer
            // doubles, 260 to 520. A failed call returns 0 and leaves the name empty.
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        return applicationNameFromPath(path);
    }();
    return name;
}

void messageBox(HWND owner, std::string_view text, UINT style)
{
    MessageBoxW(owner, toUtf16(text).c_str(), applicationName().c_str(), MB_OK | style);
}

namespace {

const std::wstring& outOfMemoryText()
{
    static const std::wstring text = toUtf16(res::loadString(res::IDS_OUT_OF_MEMORY));
    return text;
}

}  // namespace

void prepareOutOfMemoryReport()
{
    applicationName();
    outOfMemoryText();
}

void reportOutOfMemory(HWND owner) noexcept
{
    MessageBoxW(owner, outOfMemoryText().c_str(), applicationName().c_str(),
                MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

void launchHelp(HWND dialog)
{
    messageBox(dialog, res::loadString(res::IDS_HELP_FAILED), MB_ICONEXCLAMATION);
}

}  // namespace win32
