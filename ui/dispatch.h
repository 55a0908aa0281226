#pragma once

#include <QMessageBox>
#include <QString>
#include <new>
#include <utility>

#include "platform/file_error.h"

class QWidget;

namespace ui {

// Shows `text` in a modal box owned by `owner`, captioned with the application's name, with
// `icon` and one OK button, and returns when the user has closed it.
void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon);

// The box for a file error that ended a command: its report, with the stop icon.
void reportFileError(QWidget* owner, const platform::FileException& error);

// The box for a command that ran out of memory.
void reportOutOfMemory(QWidget* owner);

// Runs one command of the window `owner`. A platform::FileException that escapes it is shown
// as its file-error report with the stop icon; std::bad_alloc as "Out of memory.". Either way
// the command counts as handled and `owner` stays usable. Any other exception is a fault of
// the program and ends it.
template <class Command>
void dispatchCommand(QWidget* owner, Command&& command) noexcept
{
    try {
        std::forward<Command>(command)();
    } catch (const platform::FileException& error) {
        reportFileError(owner, error);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(owner);
    }
}

// The help command: there is no help engine on this platform, so it says so, in a box owned
// by `dialog`, the dialog in which F1 was pressed.
void launchHelp(QWidget* dialog);

}  // namespace ui
