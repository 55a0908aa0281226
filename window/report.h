#pragma once

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_error.h"

namespace window {

enum class Icon {
    Exclamation,  // the program's own messages, and running out of memory
    Stop,         // a file error that ended a command
};

enum class Modality {
    Application,  // no window of the program takes input while the box is up
    System,       // above every window, for a failure that may leave no memory to draw one
};

// A message box to show: owned by the window, captioned with the application's name, one OK
// button.
struct Report {
    std::string_view text;
    Icon icon;
    Modality modality;
};

// The box for one of the program's own messages.
constexpr Report messageReport(std::string_view text) noexcept
{
    return {text, Icon::Exclamation, Modality::Application};
}

// The box for a command that ran out of memory. Its text lives in the string table, so showing
// it asks for no memory here.
Report outOfMemoryReport() noexcept;

// The box for the help command: no help belongs to the program.
Report helpReport() noexcept;

// The name of the program run from the executable at `path`: its file name without the folder
// and the last extension ("/opt/Packer.EXE" gives "Packer"; on Windows "C:\Apps\Packer.EXE"
// too); a name that is all extension stays whole.
std::string applicationNameFromPath(std::string_view path);

// Runs one command. A platform::FileException that escapes it is handed to `show` as its
// file-error report with the stop icon; std::bad_alloc, also one thrown while a report is being
// shown, as outOfMemoryReport(). Either way the command counts as handled and the window stays
// usable. Any other exception is a fault of the program and ends it.
template <class Command, class Show>
void runCommand(Command&& command, Show&& show) noexcept
{
    try {
        try {
            std::forward<Command>(command)();
        } catch (const platform::FileException& error) {
            show(Report{error.what(), Icon::Stop, Modality::Application});
        }
    } catch (const std::bad_alloc&) {
        try {
            show(outOfMemoryReport());
        } catch (const std::bad_alloc&) {
            // Not even the prepared box could be shown; the window goes on without it.
        }
    }
}

}  // namespace window
