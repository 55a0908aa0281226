#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "image/layout.h"
#include "window/dialog.h"
#include "window/file_list.h"
#include "window/picked_files.h"

namespace window {

// What the main window's toolkit does for it, beyond what every dialog's does.
class PackerView {
public:
    // Lets the user pick files in the open-file dialog; nothing when it is cancelled or fails.
    virtual std::optional<PickedFiles> pickFiles() = 0;
    // Shows `text` as list row `row`, which is new: rows after it move down.
    virtual void insertRow(std::size_t row, std::string_view text) = 0;
    // Sets the bar's new position, 0 to 100, without painting it.
    virtual void setProgress(int position) = 0;
    // Paints the bar now, though the command holds the thread.
    virtual void paintProgress() = 0;
    // Runs the About box modally.
    virtual void showAbout() = 0;

protected:
    ~PackerView() = default;
};

// The main window, whatever toolkit draws it: the file list, the Add Files and Make Image
// commands, the About entry of the window menu, and the image buffer every build fills, so that
// a build allocates no image memory.
class PackerWindow : public Dialog {
public:
    // `dialog` and `view` are the toolkit's window, as the one and the other.
    PackerWindow(DialogView& dialog, PackerView& view);

    const FileList& files() const noexcept { return m_files; }

    // Appends a row for each file of `picked`, as a pick in the file dialog does.
    void addFiles(const PickedFiles& picked);

    // Lets the user pick files and appends a row for each; their folder becomes the current
    // directory and the one a.bin goes to, and each row is read from its own folder.
    void OnAddFiles();
    // Packs the listed files into a.bin, moving the progress bar as the image is written, and
    // tells the user how it ended.
    void OnMakeImage();

protected:
    bool onSystemCommand(unsigned id) override;

private:
    static const HandlerEntry<PackerWindow> kHandlerTable[];

    PackerView& m_view;
    FileList m_files;
    std::array<std::uint8_t, image::kImageCapacity> m_image;
};

}  // namespace window
