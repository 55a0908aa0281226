#include "ui/file_picker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace ui {

FilePicker::FilePicker(QWidget* owner) : QFileDialog(owner)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDirectory(QDir::currentPath());

    // Qt's dialog disables Open while the typed name is not that of an existing file; keep it
    // enabled for any name typed.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        m_openButton = buttons->button(QDialogButtonBox::Open);
    m_fileNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_openButton && m_fileNameEdit)
        m_openButton->installEventFilter(this);
}

void FilePicker::accept()
{
    const QStringList files = selectedFiles();
    const bool anyMissing = std::any_of(
        files.begin(), files.end(), [](const QString& file) { return !QFileInfo::exists(file); });
    const bool anyFolder = std::any_of(files.begin(), files.end(),
                                       [](const QString& file) { return QFileInfo(file).isDir(); });
    // Qt's own handling opens a folder and refuses a name that does not exist; such a name is
    // taken as it stands here, and only the build will find it missing.
    if (anyMissing && !anyFolder)
        QDialog::accept();
    else
        QFileDialog::accept();
}

bool FilePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_openButton && event->type() == QEvent::EnabledChange &&
        !m_openButton->isEnabled() && !m_fileNameEdit->text().trimmed().isEmpty())
        m_openButton->setEnabled(true);
    return QFileDialog::eventFilter(watched, event);
}

}  // namespace ui
