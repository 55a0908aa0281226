#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/layout.h"
#include "window/dialog.h"
#include "window/file_list.h"
#include "window/picked_files.h"

namespace window {

// The list's Size column: its width in dialog units across.
inline constexpr int kSizeColumnWidth = 40;

// A column of the list: its heading, its width in pixels, and whether it is right-aligned.
struct ListColumn {
    std::string_view heading;
    int width;
    bool right;
};

// The list's columns, in order, for a list whose client area is `clientWidth` pixels across and
// a Size column `sizeWidth` pixels wide (kSizeColumnWidth, converted): the names, left-aligned,
// take what the sizes, right-aligned, leave.
std::array<ListColumn, 2> listColumns(int clientWidth, int sizeWidth);

// The colour of a row that cannot be packed: a red that reads on white.
struct Rgb {
    int red;
    int green;
    int blue;
};
inline constexpr Rgb kProblemColour{0xB0, 0x00, 0x00};

// One row of the list as the window shows it: "/" and the bare name, the file's size in bytes
// (empty when it is not there) and why it cannot be packed (empty when it can), for its mark
// and its tooltip.
struct ShownRow {
    std::string text;
    std::string size;
    std::string problem;
    bool operator==(const ShownRow&) const = default;
};

// One entry of a menu: a command, or a separator (command 0).
struct MenuEntry {
    int command;
    std::string_view text;
    bool enabled;
};

// A key pressed in the list, as both toolkits name it, with the modifiers held.
enum class Key { Other, Delete, Up, Down, A };
struct KeyPress {
    Key key;
    bool alt;
    bool control;
    bool shift;
};

// The list-file dialogs: one to open a list file, one to save the list as.
enum class ListDialog { Open, Save };

// What the main window's toolkit does for it. The dialog part is the view's dialog base, once
// (hence virtual).
class PackerView : public virtual DialogView {
public:
    // Lets the user pick files in the open-file dialog; nothing when it is cancelled or fails.
    virtual std::optional<PickedFiles> pickFiles() = 0;
    // Lets the user pick a list file to open, or a name to save the list as; nothing when it
    // is cancelled.
    virtual std::optional<std::string> pickList(ListDialog dialog) = 0;
    // Shows `rows` as the list, in place of what it showed.
    virtual void showRows(std::span<const ShownRow> rows) = 0;
    // The selected rows, ascending; and selects exactly `rows`, the first of them current.
    virtual Selection selectedRows() = 0;
    virtual void selectRows(const Selection& rows) = 0;
    // Shows `text` in the budget line.
    virtual void showBudget(std::string_view text) = 0;
    // Sets the bar's new position, 0 to 100, without painting it.
    virtual void setProgress(int position) = 0;
    // Paints the bar now, though the command holds the thread.
    virtual void paintProgress() = 0;
    // Runs the About box modally.
    virtual void showAbout() = 0;

protected:
    ~PackerView() = default;
};

// The main window, whatever toolkit draws it: the file list and its edits, the budget line, the
// Add Files and Make Image commands, list files, dropped files, the About entry of the window
// menu, and the image buffer every build fills, so that a build allocates no image memory.
class PackerWindow : public Dialog {
public:
    explicit PackerWindow(PackerView& view);

    const FileList& files() const noexcept { return m_files; }

    // Shows the empty list and its budget; call once the view's controls exist.
    void start();

    // Appends a row for each file of `picked`, as a pick in the file dialog does.
    void addFiles(const PickedFiles& picked);

    // Lets the user pick files and appends a row for each; their folder becomes the current
    // directory and the one a.bin goes to, and each row is read from its own folder.
    void OnAddFiles();
    // Packs the listed files into a.bin, moving the progress bar as the image is written, and
    // tells the user how it ended; the budget line names what was written.
    void OnMakeImage();
    // The list's commands, on the selected rows: the list's keys (listKey) do the same as the
    // menu's entries.
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnClearList();
    void OnSelectAll();
    // Replaces the list by the files a list file names; missing ones are listed and marked.
    // The list's folder takes the next a.bin.
    void OnOpenList();
    // Writes the list to a list file, the paths below its folder relative to it.
    void OnSaveList();

    // Files dropped on the window, as full paths: each regular file is added as if picked with
    // Add Files, in the order given and read from its own folder; anything else is left out,
    // and the budget line says how many were and why. Runs as a command: what escapes it is
    // reported.
    void dropFiles(std::span<const std::string> paths);

    // Runs the command a key pressed in the list stands for: Delete removes the selected rows,
    // Alt+Up and Alt+Down move them, Ctrl+A selects every row. Returns whether it stood for one.
    bool listKey(const KeyPress& key);

    // What the window menu gains: a separator and the About entry, when the string table
    // names it.
    std::vector<MenuEntry> windowMenu() const;
    // The list's context menu, each entry enabled where it can act on the selection; the
    // window menu's entries end it.
    std::vector<MenuEntry> listMenu();
    // Runs the context menu's entry `command` (About Quorvane included).
    void menuChosen(int command);

protected:
    bool onSystemCommand(unsigned id) override;

private:
    static const HandlerEntry<PackerWindow> kHandlerTable[];

    // What dropFiles() runs as its command.
    void addDropped(std::span<const std::string> paths);
    // Shows the rows and the budget, every file looked at on disk again; `selection` is
    // selected afterwards. Returns the budget line's text.
    void refresh(const Selection& selection = {});

    PackerView& m_view;
    FileList m_files;
    std::array<std::uint8_t, image::kImageCapacity> m_image;
};

}  // namespace window
