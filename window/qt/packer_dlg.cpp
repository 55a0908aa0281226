#include "window/qt/packer_dlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "window/geometry.h"

namespace {

constexpr int kIconSize = 32;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Appends `entries` to `menu`, each action holding its command.
void addEntries(QMenu& menu, const std::vector<window::MenuEntry>& entries)
{
    for (const window::MenuEntry& entry : entries) {
        if (entry.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(fromUtf8(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
    }
}

// A key pressed in the list as the core names it; with the Meta key held, none of the list's.
window::KeyPress keyPress(const QKeyEvent& event)
{
    constexpr std::pair<int, window::Key> kKeys[] = {{Qt::Key_Delete, window::Key::Delete},
                                                     {Qt::Key_Up, window::Key::Up},
                                                     {Qt::Key_Down, window::Key::Down},
                                                     {Qt::Key_A, window::Key::A}};
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    window::Key key = window::Key::Other;
    for (const auto& [qtKey, coreKey] : kKeys) {
        if (event.key() == qtKey && !(modifiers & Qt::MetaModifier))
            key = coreKey;
    }
    return {key, bool(modifiers & Qt::AltModifier), bool(modifiers & Qt::ControlModifier),
            bool(modifiers & Qt::ShiftModifier)};
}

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
    m_budget = qobject_cast<QLabel*>(control(res::IDC_BUDGET));

    if (QMenu* menu = systemMenu())
        addEntries(*menu, m_core.windowMenu());

    setWindowIcon(m_hIcon);
    InitFileListColumn();
    m_progress->setValue(0);

    m_fileList->installEventFilter(this);
    m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpListMenu(m_fileList->viewport()->mapToGlobal(at)); });
    setAcceptDrops(true);
    m_core.start();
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
    const auto columns = window::listColumns(m_fileList->viewport()->width(),
                                             window::kSizeColumnWidth * baseUnits().width() / 4);
    m_fileList->setColumnCount(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        const Qt::Alignment side = columns[i].right ? Qt::AlignRight : Qt::AlignLeft;
        m_fileList->headerItem()->setText(i, fromUtf8(columns[i].heading));
        m_fileList->headerItem()->setTextAlignment(i, side | Qt::AlignVCenter);
        m_fileList->setColumnWidth(i, columns[i].width);
    }
}

void CPackerDlg::popUpListMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    addEntries(menu, m_core.listMenu());
    if (const QAction* chosen = menu.exec(globalPosition))
        m_core.menuChosen(chosen->data().toInt());
}

bool CPackerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_fileList || event->type() != QEvent::KeyPress)
        return TemplateDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (m_core.listKey(keyPress(*key)))
        return true;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // From the keyboard the menu opens at the current row, or the list's top left corner.
        const QTreeWidgetItem* current = m_fileList->currentItem();
        const QPoint at = current ? m_fileList->visualItemRect(current).bottomLeft() : QPoint(0, 0);
        popUpListMenu(m_fileList->viewport()->mapToGlobal(at));
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CPackerDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CPackerDlg::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    event->acceptProposedAction();
    m_core.dropFiles(paths);
}

std::optional<std::string> CPackerDlg::pickList(window::ListDialog dialog)
{
    const bool save = dialog == window::ListDialog::Save;
    QFileDialog picker(this);
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    picker.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    picker.setNameFilters({QStringLiteral("List files (*.txt)"), QStringLiteral("All files (*)")});
    picker.setDirectory(QDir::currentPath());
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(picker.selectedFiles().front()).toStdString();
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

void CPackerDlg::showRows(std::span<const window::ShownRow> rows)
{
    m_fileList->clear();
    QList<QTreeWidgetItem*> items;
    for (const window::ShownRow& row : rows) {
        const QString text =
            QFile::decodeName(QByteArray(row.text.data(), qsizetype(row.text.size())));
        auto* item = new QTreeWidgetItem({text, fromUtf8(row.size)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (!row.problem.empty()) {
            const QString problem = fromUtf8(row.problem);
            const window::Rgb red = window::kProblemColour;
            for (const int column : {0, 1}) {
                item->setForeground(column, QColor(red.red, red.green, red.blue));
                item->setToolTip(column, problem);
                item->setData(column, Qt::AccessibleDescriptionRole, problem);
            }
        }
        items.append(item);
    }
    m_fileList->addTopLevelItems(items);
}

window::Selection CPackerDlg::selectedRows()
{
    window::Selection rows;
    for (int row = 0; row < m_fileList->topLevelItemCount(); ++row) {
        if (m_fileList->topLevelItem(row)->isSelected())
            rows.push_back(std::size_t(row));
    }
    return rows;
}

void CPackerDlg::selectRows(const window::Selection& rows)
{
    m_fileList->clearSelection();
    for (const std::size_t row : rows) {
        if (QTreeWidgetItem* item = m_fileList->topLevelItem(int(row)))
            item->setSelected(true);
    }
    if (!rows.empty())
        m_fileList->setCurrentItem(m_fileList->topLevelItem(int(rows.front())), 0,
                                   QItemSelectionModel::NoUpdate);
}

void CPackerDlg::showBudget(std::string_view text)
{
    // One line: a text too long loses the middle (of its path, mostly); the whole text is the
    // tooltip and what a screen reader reads.
    const QString shown = fromUtf8(text);
    m_budget->setText(
        m_budget->fontMetrics().elidedText(shown, Qt::ElideMiddle, m_budget->width()));
    m_budget->setToolTip(shown);
    m_budget->setAccessibleDescription(shown);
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
