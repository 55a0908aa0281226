#pragma once

#include <windows.h>

#include "window/packer_window.h"
#include "window/win32/template_dialog.h"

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
    std::optional<window::PickedFiles> pickFiles() override;
    void insertRow(std::size_t row, std::string_view text) override;
    void setProgress(int position) override;
    void paintProgress() override;
    void showAbout() override;
    void endDialog(int result) override { TemplateDialog::endDialog(result); }
    void showReport(const window::Report& report) override { TemplateDialog::showReport(report); }

    // Gives the list its one column, as wide as the list's client area is now; the width is
    // never changed.
    void InitFileListColumn();

    window::PackerWindow m_core{*this};
    HWND m_progress = nullptr;
    HWND m_fileList = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
};
