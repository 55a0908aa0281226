#pragma once

#include <QIcon>

#include "res/resource.h"
#include "window/packer_window.h"
#include "window/qt/template_dialog.h"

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

private:
    std::optional<window::PickedFiles> pickFiles() override;
    void insertRow(std::size_t row, std::string_view text) override;
    void setProgress(int position) override;
    void paintProgress() override;
    void showAbout() override;

    // Gives the list its one column, as wide as the list is now; the width is never changed.
    void InitFileListColumn();

    window::PackerWindow m_core{*this, *this};
    QProgressBar* m_progress = nullptr;
    QTreeWidget* m_fileList = nullptr;
    QIcon m_hIcon;
};
