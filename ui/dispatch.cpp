#include "ui/dispatch.h"

#include <QApplication>
#include <QFile>

#include "res/resource.h"
#include "ui/resources.h"

namespace ui {

void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    // No window of the program takes input while a box is up.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void reportFileError(QWidget* owner, const platform::FileException& error)
{
    // The report names the file as the file system spells it.
    messageBox(owner, QFile::decodeName(error.what()), QMessageBox::Critical);
}

void reportOutOfMemory(QWidget* owner)
{
    messageBox(owner, loadString(res::IDS_OUT_OF_MEMORY), QMessageBox::Warning);
}

void launchHelp(QWidget* dialog)
{
    messageBox(dialog, loadString(res::IDS_HELP_FAILED), QMessageBox::Warning);
}

}  // namespace ui
