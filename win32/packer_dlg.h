#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/layout.h"
#include "win32/accessible_names.h"
#include "win32/template_dialog.h"

// The main window: the list of files to pack, the progress bar, and the buttons that add
// files, make the image and end the program. It owns the image buffer every build fills, so a
// build allocates no image memory. Enter presses the default button ("Exit" until another
// button takes the focus), which ends the window with IDOK; Esc and the close box end it with
// IDCANCEL. The system menu holds the About entry.
class CPackerDlg : public win32::TemplateDialog {
public:
    explicit CPackerDlg(HWND owner = nullptr);
    ~CPackerDlg() override;

protected:
    bool initDialog() override;
    void dataExchange() override;
    bool systemCommand(WPARAM id, LPARAM position) override;
    bool paint() override;
    void destroy() override { m_names.clear(); }
    HICON queryDragIcon() override { return m_hIcon; }

private:
    // Lets the user pick files and appends each one's bare name; the folder they were picked
    // from becomes the current directory, where a.bin is written.
    void OnAddFiles();
    // Packs the listed files, in list order, each from the folder it was picked from, into
    // a.bin in the current directory, moving the progress bar as the image is written, and
    // tells the user how it ended.
    void OnMakeImage();

    // Gives the list its one column, as wide as the list's client area is now; the width is
    // never changed.
    void InitFileListColumn();
    // Appends the item "/" `name`, remembering that it was picked in `folder`.
    void AddFileToList(std::string name, std::string folder);
    // The text of list item `index`, as UTF-8.
    std::string itemText(int index) const;

    static const win32::HandlerEntry<CPackerDlg> kHandlerTable[];

    std::array<std::uint8_t, image::kImageCapacity> m_image;
    HWND m_progress = nullptr;
    HWND m_fileList = nullptr;
    win32::AccessibleNames m_names;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    // The folder each list item was picked from, by item index; items are only ever appended.
    std::vector<std::string> m_folders;
};
