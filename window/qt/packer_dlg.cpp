#include "window/qt/packer_dlg.h"

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "res/resource.h"
#include "window/geometry.h"
#include "window/qt/about_box.h"
#include "window/qt/file_picker.h"
#include "window/qt/resources.h"

namespace {

constexpr int kIconSize = 32;

}  // namespace

CPackerDlg::CPackerDlg(QWidget* owner)
    : TemplateDialog(res::IDD_MAIN, owner), m_hIcon(window::loadIcon(res::IDI_APP))
{
}

void CPackerDlg::initDialog()
{
    window::bindControl(*this, res::IDC_PROGRESS, m_progress);
    window::bindControl(*this, res::IDC_FILE_LIST, m_fileList);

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
    window::FilePicker picker(this);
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
