#include "ui/packer_dlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "image/make_image.h"
#include "res/resource.h"
#include "ui/about_box.h"
#include "ui/dispatch.h"
#include "ui/file_picker.h"
#include "ui/resources.h"

namespace {

constexpr int kIconSize = 32;
// Where a list item keeps the folder its file was picked from.
constexpr int kFolderRole = Qt::UserRole;

// The application icon with the larger art the desktop's icons come from, so that title bars
// and task switchers at a high scale show it sharp rather than the 32-pixel image enlarged.
QIcon loadWindowIcon()
{
    QIcon icon = ui::loadIcon(res::IDI_APP);
    for (const int size : {64, 128})
        ui::addIconImage(icon, res::IDI_APP, size);
    return icon;
}

}  // namespace

const ui::HandlerEntry<CPackerDlg> CPackerDlg::kHandlerTable[] = {
    {res::IDC_ADD_FILES, ui::Notification::Clicked, &CPackerDlg::OnAddFiles},
    {res::IDC_MAKE_IMAGE, ui::Notification::Clicked, &CPackerDlg::OnMakeImage},
};

CPackerDlg::CPackerDlg(QWidget* owner)
    : TemplateDialog(res::IDD_MAIN, owner), m_hIcon(loadWindowIcon())
{
    connectHandlers<CPackerDlg>(kHandlerTable);
}

CPackerDlg::~CPackerDlg() = default;

void CPackerDlg::dataExchange()
{
    bindControl(res::IDC_PROGRESS, m_progress);
    bindControl(res::IDC_FILE_LIST, m_fileList);
}

bool CPackerDlg::initDialog()
{
    TemplateDialog::initDialog();

    if (QMenu* menu = systemMenu()) {
        const QString about = ui::loadString(res::IDS_ABOUT_MENU);
        if (!about.isEmpty()) {
            menu->addSeparator();
            menu->addAction(about)->setData(res::IDM_ABOUT);
        }
    }

    setWindowIcon(m_hIcon);
    InitFileListColumn();
    // Names for screen readers, which do not read the column heading as the list's name.
    m_fileList->setAccessibleName(QStringLiteral("Selected Files"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setValue(0);
    return true;
}

void CPackerDlg::systemCommand(unsigned id)
{
    if ((id & ui::kSystemCommandMask) == res::IDM_ABOUT) {
        CAboutBox about(this);
        about.exec();
        return;
    }
    TemplateDialog::systemCommand(id);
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
    const int x = (width() - kIconSize + 1) / 2;
    const int y = (height() - kIconSize + 1) / 2;
    painter.drawPixmap(x, y, m_hIcon.pixmap(kIconSize, kIconSize));
}

void CPackerDlg::InitFileListColumn()
{
    // The viewport is the list's client area; before any item it has no vertical scroll bar,
    // so the column comes to need a horizontal one when the vertical one appears.
    const int width = m_fileList->viewport()->width();
    m_fileList->setColumnCount(1);
    m_fileList->setHeaderLabels({QStringLiteral("Selected Files")});
    m_fileList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    m_fileList->setColumnWidth(0, width);
}

void CPackerDlg::AddFileToList(QString name)
{
    auto* item = new QTreeWidgetItem({QLatin1Char('/') + name});
    m_fileList->insertTopLevelItem(m_fileList->topLevelItemCount(), item);
}

void CPackerDlg::OnAddFiles()
{
    ui::FilePicker picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QStringList paths = picker.pickedFiles();
    if (paths.isEmpty())
        return;
    // Every pick comes from one folder, which becomes the current directory, where a.bin is
    // written; each item keeps that folder, so later picks elsewhere do not move its file.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QDir::setCurrent(folder);
    for (const QString& path : paths) {
        AddFileToList(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        m_fileList->topLevelItem(m_fileList->topLevelItemCount() - 1)
            ->setData(0, kFolderRole, folder);
    }
}

void CPackerDlg::OnMakeImage()
{
    const int count = m_fileList->topLevelItemCount();
    std::vector<image::ListedFile> files;
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = m_fileList->topLevelItem(i);
        // The names are opened as the bytes the file system spells them with.
        files.push_back({QFile::encodeName(item->text(0)).toStdString(),
                         QFile::encodeName(item->data(0, kFolderRole).toString()).toStdString()});
    }

    // QProgressBar repaints at once when its fill visibly moves, so the bar follows the write
    // although the command does not return to the event loop until it is done.
    const std::string_view message =
        image::makeImage(files, m_image, [this](int position) { m_progress->setValue(position); });
    ui::messageBox(this, QString::fromUtf8(message), QMessageBox::Warning);
}
