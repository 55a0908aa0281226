#pragma once

#include <QMessageBox>
#include <QString>
#include <type_traits>
#include <utility>

class QWidget;

namespace platform {

// Shows `text` in a modal box owned by `owner`, captioned with the application's name, with
// `icon` and one OK button, and returns when the user has closed it.
void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon);

// Runs one command of the window `owner`. A platform::FileException that escapes it is shown
// as its file-error report with the stop icon; std::bad_alloc as "Out of memory.". Either way
// the command counts as handled and `owner` stays usable. Any other exception is a fault of
// the program and ends it.
void dispatchCommand(QWidget* owner, void (*command)(void* context), void* context) noexcept;

template <class Command>
void dispatchCommand(QWidget* owner, Command&& command) noexcept
{
    using Callable = std::remove_reference_t<Command>;
    dispatchCommand(
        owner, [](void* context) { (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(command))));
}

// The help command: there is no help engine on this platform, so it says so, in a box owned
// by `dialog`, the dialog in which F1 was pressed.
void launchHelp(QWidget* dialog);

inline constexpr const char* kOutOfMemoryText = "Out of memory.";
inline constexpr const char* kHelpFailedText = "Failed to launch help.";

}  // namespace platform
