#include "window/qt/packer_dlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "window/geometry.h"

namespace {

constexpr int kIconSize = 32;

// The open-file dialog of Add Files: Qt's own dialog, the same on every desktop, with its
// default title, no file-type filter, opening in the current directory. Any number of files
// may be picked, and a typed name of a file that does not exist is taken like any other.
class FilePicker : public QFileDialog {
public:
    explicit FilePicker(QWidget* owner) : QFileDialog(owner)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        setAcceptMode(QFileDialog::AcceptOpen);
        setDirectory(QDir::currentPath());
        // Qt's dialog disables Open while the typed name is not that of an existing file; keep
        // it enabled for any name typed.
        if (auto* buttons = findChild<QDialogButtonBox*>())
            m_openButton = buttons->button(QDialogButtonBox::Open);
        m_fileNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (m_openButton && m_fileNameEdit)
            m_openButton->installEventFilter(this);
    }

    // The full paths of the files picked, in the order the user gave them: the names in the
    // file name box taken against directory(), whether they exist or not; with that box empty,
    // the files selected in the listing.
    QStringList pickedFiles() const
    {
        const QString text = m_fileNameEdit ? m_fileNameEdit->text() : QString();
        if (text.trimmed().isEmpty())
            return selectedFiles();
        QStringList files;
        for (const std::string& name : window::quotedNames(text.toStdString()))
            files << QDir::cleanPath(directory().absoluteFilePath(QString::fromStdString(name)));
        return files;
    }

    // Qt's own handling opens a folder, but it refuses a name that does not exist and drops
    // such a name typed with others; every name is taken as it stands here, and only the build
    // will find one missing.
    void accept() override
    {
        const QStringList files = pickedFiles();
        if (files.isEmpty() || std::any_of(files.begin(), files.end(), [](const QString& file) {
                return QFileInfo(file).isDir();
            }))
            QFileDialog::accept();
        else
            QDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_openButton && event->type() == QEvent::EnabledChange &&
            !m_openButton->isEnabled() && !m_fileNameEdit->text().trimmed().isEmpty())
            m_openButton->setEnabled(true);
        return QFileDialog::eventFilter(watched, event);
    }

private:
    QPushButton* m_openButton = nullptr;
    QLineEdit* m_fileNameEdit = nullptr;
};

}  // namespace

CPackerDlg::CPackerDlg(QWidget* owner)
    : TemplateDialog(res::IDD_MAIN, owner), m_hIcon(window::loadIcon(res::IDI_APP))
{
}

void CPackerDlg::initDialog()
{
    m_progress = qobject_cast<QProgressBar*>(control(res::IDC_PROGRESS));
    m_fileList = qobject_cast<QTreeWidget*>(control(res::IDC_FILE_LIST));

    if (QMenu* menu = systemMenu()) {
        const QString about = window::loadString(res::IDS_ABOUT_MENU);
        if (!about.isEmpty()) {
            menu->addSeparator();
            menu->addAction(about)->setData(res::IDM_ABOUT);
        }
    }

    setWindowIcon(m_hIcon);
    InitFileListColumn();
    // Names for screen readers, which do not read the column heading as the list's name.
    m_fileList->setAccessibleName(window::loadString(res::IDS_SELECTED_FILES));
    m_progress->setAccessibleName(window::loadString(res::IDS_PROGRESS));
    m_progress->setValue(0);
}

void CPackerDlg::paintEvent(QPaintEvent* event)
{
    if (!isMinimized()) {
        TemplateDialog::paintEvent(event);
        return;
    }
    // Where the window manager still paints a minimised window, it shows the icon.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const window::Point at = window::iconPosition(width(), height(), kIconSize, kIconSize);
    painter.drawPixmap(at.x, at.y, m_hIcon.pixmap(kIconSize, kIconSize));
}

void CPackerDlg::InitFileListColumn()
{
    // The viewport is the list's client area; before any item it has no vertical scroll bar,
    // so the column comes to need a horizontal one when the vertical one appears.
    const int width = m_fileList->viewport()->width();
    m_fileList->setColumnCount(1);
    m_fileList->setHeaderLabels({window::loadString(res::IDS_SELECTED_FILES)});
    m_fileList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    m_fileList->setColumnWidth(0, width);
}

std::optional<window::PickedFiles> CPackerDlg::pickFiles()
{
    FilePicker picker(this);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : picker.pickedFiles())
        paths.push_back(QFile::encodeName(path).toStdString());
    return window::pickedFromPaths(paths);
}

void CPackerDlg::insertRow(std::size_t row, std::string_view text)
{
    const QString shown = QFile::decodeName(QByteArray(text.data(), qsizetype(text.size())));
    m_fileList->insertTopLevelItem(int(row), new QTreeWidgetItem({shown}));
}

void CPackerDlg::setProgress(int position)
{
    // QProgressBar paints at once when its fill visibly moves; the core says when to paint.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(position);
    m_progress->setUpdatesEnabled(true);
}

void CPackerDlg::paintProgress()
{
    m_progress->repaint();
}

void CPackerDlg::showAbout()
{
    CAboutBox about(this);
    about.exec();
}
