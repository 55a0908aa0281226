#include "platform/dispatch.h"

#include <QApplication>
#include <QFile>
#include <new>

#include "platform/file_error.h"

namespace platform {

void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    // No window of the program takes input while a box is up.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void dispatchCommand(QWidget* owner, void (*command)(void* context), void* context) noexcept
{
    try {
        command(context);
    } catch (const FileException& error) {
        // The report names the file as the file system spells it.
        messageBox(owner, QFile::decodeName(error.what()), QMessageBox::Critical);
    } catch (const std::bad_alloc&) {
        messageBox(owner, QString::fromLatin1(kOutOfMemoryText), QMessageBox::Warning);
    }
}

void launchHelp(QWidget* dialog)
{
    messageBox(dialog, QString::fromLatin1(kHelpFailedText), QMessageBox::Warning);
}

}  // namespace platform
