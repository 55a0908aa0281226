#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
    // The list's context menu and tooltips, its marked rows, and files dropped on the window.
    bool otherMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    // The explorer-style open-file dialog, with the platform's default title and no filter. Its
    // result has room for the folder and all the name box takes, and for any selection made in
    // the list; a selection the dialog still reports too long for it makes the dialog open
    // again, in the same folder, with room enough.
    std::optional<window::PickedFiles> pickFiles() override;
    std::optional<std::string> pickList(window::ListDialog kind) override;
    void showRows(std::span<const window::ShownRow> rows) override;
    window::Selection selectedRows() override;
    void selectRows(const window::Selection& rows) override;
    void showBudget(std::string_view text) override;
    void setProgress(int position) override;
    void paintProgress() override;
    void showAbout() override;

    // Gives the list its columns, as wide together as the list's client area is now; the
    // widths are never changed.
    void InitFileListColumn();
    // Shows the list's context menu at `screen` and runs the entry chosen.
    void popUpListMenu(POINT screen);
    void dropFiles(HDROP drop);
    // The list's own keys: Delete, Alt+Up, Alt+Down, Ctrl+A.
    static LRESULT CALLBACK listKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR dialog);

    window::PackerWindow m_core{*this};
    HWND m_progress = nullptr;
    HWND m_fileList = nullptr;
    HWND m_budget = nullptr;
    std::vector<std::wstring> m_problems;  // each row's, for its mark and its tooltip
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
};
