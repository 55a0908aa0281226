#pragma once

#include <windows.h>

#include "res/resource.h"
#include "window/packer_window.h"
#include "window/win32/template_dialog.h"

// The box that names the product and its version; reached from the main window's system menu.
class CAboutBox : public window::TemplateDialog {
public:
    explicit CAboutBox(HWND owner) : TemplateDialog(res::IDD_ABOUT, owner) {}

protected:
    window::Dialog& core() override { return m_core; }

private:
    window::Dialog m_core{*this};
};

// The main window on Win32: the list of files to pack, the progress bar, and the buttons that
// add files, make the image and end the program. Enter presses the default button ("Exit"
// until another button takes the focus), which ends the window with IDOK; Esc and the close
// box end it with IDCANCEL. The system menu holds the About entry.
class CPackerDlg : public window::TemplateDialog, private window::PackerView {
public:
    explicit CPackerDlg(HWND owner = nullptr);

protected:
    window::Dialog& core() override { return m_core; }
    void initDialog() override;
    bool paint() override;
    HICON queryDragIcon() override { return m_hIcon; }

private:
    // The explorer-style open-file dialog, with the platform's default title and no filter. Its
    // result has room for the folder and all the name box takes, and for any selection made in
    // the list; a selection the dialog still reports too long for it makes the dialog open
    // again, in the same folder, with room enough.
    std::optional<window::PickedFiles> pickFiles() override;
    void insertRow(std::size_t row, std::string_view text) override;
    void setProgress(int position) override;
    void paintProgress() override;
    void showAbout() override;

    // Gives the list its one column, as wide as the list's client area is now; the width is
    // never changed.
    void InitFileListColumn();

    window::PackerWindow m_core{*this, *this};
    HWND m_progress = nullptr;
    HWND m_fileList = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
};
