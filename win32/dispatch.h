#pragma once

#include <windows.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_error.h"

namespace win32 {

// The name of an executable at `path`: its file name without the folder and the extension
// ("C:\Apps\Packer.EXE" gives "Packer").
std::wstring applicationNameFromPath(std::wstring_view path);

// The running executable's name, which captions every message box.
const std::wstring& applicationName();

// Shows `text` in a modal box owned by `owner`, captioned with the application's name, with
// one OK button and `style` (an icon, and MB_SYSTEMMODAL where wanted); returns when it is
// closed.
void messageBox(HWND owner, std::string_view text, UINT style);

// Makes the texts of the out-of-memory report while memory is plentiful; call at start-up.
void prepareOutOfMemoryReport();

// The report of a command that ran out of memory; allocates nothing once prepared.
void reportOutOfMemory(HWND owner) noexcept;

// Runs one command of the dialog `owner`. A platform::FileException that escapes it is shown
// as its file-error report with the stop icon; std::bad_alloc as "Out of memory." in a
// system-modal box. Either way the command counts as handled and `owner` stays usable. Any
// other exception is a fault of the program and ends it.
template <class Command>
void dispatchCommand(HWND owner, Command&& command) noexcept
{
    try {
        std::forward<Command>(command)();
    } catch (const platform::FileException& error) {
        try {
            messageBox(owner, error.what(), MB_ICONSTOP);
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(owner);
        }
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(owner);
    }
}

// The help command: no help file belongs to the program, so it says so, in a box owned by
// `dialog`, the dialog in which F1 was pressed.
void launchHelp(HWND dialog);

}  // namespace win32
