#include "platform/dispatch.h"

#include <QApplication>
#include <QFile>
#include <new>

#include "platform/file_error.h"

namespace platform {

namespace {

void showBox(QWidget* owner, const QString& text, QMessageBox::Icon icon,
             Qt::WindowModality modality)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    box.setWindowModality(modality);
    box.exec();
}

}  // namespace

void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    showBox(owner, text, icon, Qt::ApplicationModal);
}

void dispatchCommand(QWidget* owner, void (*command)(void* context), void* context) noexcept
{
    try {
        command(context);
    } catch (const FileException& error) {
        // The report names the file as the file system spells it.
        showBox(owner, QFile::decodeName(error.what()), QMessageBox::Critical,
                Qt::ApplicationModal);
    } catch (const std::bad_alloc&) {
        // No other window of the program may take input while memory is short.
        showBox(owner, QString::fromLatin1(kOutOfMemoryText), QMessageBox::Warning,
                Qt::ApplicationModal);
    }
}

void launchHelp(QWidget* dialog)
{
    messageBox(dialog, QString::fromLatin1(kHelpFailedText), QMessageBox::Warning);
}

}  // namespace platform
