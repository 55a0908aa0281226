#include "window/qt/file_picker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "window/picked_files.h"

namespace window {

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

QStringList FilePicker::pickedFiles() const
{
    const QString text = m_fileNameEdit ? m_fileNameEdit->text() : QString();
    if (text.trimmed().isEmpty())
        return selectedFiles();
    const QDir folder = directory();
    QStringList files;
    for (const std::string& name : quotedNames(text.toStdString()))
        files << QDir::cleanPath(folder.absoluteFilePath(QString::fromStdString(name)));
    return files;
}

void FilePicker::accept()
{
    const QStringList files = pickedFiles();
    const bool anyFolder = std::any_of(files.begin(), files.end(),
                                       [](const QString& file) { return QFileInfo(file).isDir(); });
    // Qt's own handling opens a folder, but it refuses a name that does not exist and drops
    // such a name typed with others; every name is taken as it stands here, and only the build
    // will find one missing.
    if (files.isEmpty() || anyFolder)
        QFileDialog::accept();
    else
        QDialog::accept();
}

bool FilePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_openButton && event->type() == QEvent::EnabledChange &&
        !m_openButton->isEnabled() && !m_fileNameEdit->text().trimmed().isEmpty())
        m_openButton->setEnabled(true);
    return QFileDialog::eventFilter(watched, event);
}

}  // namespace window
