#pragma once

#include <QIcon>

#include "res/resource.h"
#include "window/packer_window.h"
#include "window/qt/template_dialog.h"

class QLabel;
class QProgressBar;
class QTreeWidget;

// The About box: the product's name and version with the application icon. It has no logic
// beyond the dialog's own.
class CAboutBox : public window::TemplateDialog {
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* owner = nullptr) : TemplateDialog(res::IDD_ABOUT, owner) {}

protected:
    window::Dialog& core() override { return m_core; }

private:
    window::Dialog m_core{*this};
};

// The main window on Qt: the list of files to pack, the progress bar, and the buttons that add
// files, make the image and end the program. Enter presses "Exit", which accepts the window;
// Esc and the close box reject it. The window menu holds the About entry.
class CPackerDlg : public window::TemplateDialog, private window::PackerView {
    Q_OBJECT

public:
    explicit CPackerDlg(QWidget* owner = nullptr);

    // What the window shows; a benchmark fills its list directly.
    window::PackerWindow& packer() noexcept { return m_core; }

protected:
    window::Dialog& core() override { return m_core; }
    void initDialog() override;
    void paintEvent(QPaintEvent* event) override;
    // Files dragged from a file manager: local files are taken, as full paths.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The list's keys and its context menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<window::PickedFiles> pickFiles() override;
    std::optional<std::string> pickList(window::ListDialog dialog) override;
    void showRows(std::span<const window::ShownRow> rows) override;
    window::Selection selectedRows() override;
    void selectRows(const window::Selection& rows) override;
    void showBudget(std::string_view text) override;
    void setProgress(int position) override;
    void paintProgress() override;
    void showAbout() override;

    // Gives the list its columns, as wide together as the list is now; the widths are never
    // changed.
    void InitFileListColumn();
    // Shows the list's context menu at `globalPosition` and runs the entry chosen.
    void popUpListMenu(const QPoint& globalPosition);

    window::PackerWindow m_core{*this};
    QProgressBar* m_progress = nullptr;
    QTreeWidget* m_fileList = nullptr;
    QLabel* m_budget = nullptr;
    QIcon m_hIcon;
};
