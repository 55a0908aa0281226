#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "window/list_edit.h"
#include "window/picked_files.h"

namespace window {

// One row of the file list: the file's bare name and the folder it was picked in (empty: the
// current directory), which it is read from whatever is picked later.
struct ListedFile {
    std::string folder;
    std::string name;
};

// What the list shows for `file`: "/" and its bare name.
std::string listText(const ListedFile& file);

// The files the next Make Image packs, in list order. Duplicates are kept; nothing checks that
// a file exists or that its name fits, which only the build does.
class FileList {
public:
    // Appends one row per picked name, in the order picked, and makes the picked folder the
    // one a.bin goes to. Returns the index of the first new row.
    std::size_t add(const PickedFiles& picked);

    // The user's edits. Each keeps every row whole, with its folder, and the others in order;
    // see list_edit.h for what they return.
    std::optional<std::size_t> remove(const Selection& selected)
    {
        return removeRows(m_rows, selected);
    }
    Selection moveUp(const Selection& selected) { return window::moveUp(m_rows, selected); }
    Selection moveDown(const Selection& selected) { return window::moveDown(m_rows, selected); }
    void clear() noexcept { m_rows.clear(); }
    // Puts `rows` in place of the list's rows; `outputFolder` takes the next a.bin.
    void replace(std::vector<ListedFile> rows, std::string outputFolder)
    {
        m_rows = std::move(rows);
        m_outputFolder = std::move(outputFolder);
    }

    std::span<const ListedFile> rows() const noexcept { return m_rows; }
    std::size_t size() const noexcept { return m_rows.size(); }
    const ListedFile& operator[](std::size_t row) const { return m_rows.at(row); }

    // Where the next a.bin is written: the folder of the last pick that named one; empty (the
    // current directory) until then.
    const std::string& outputFolder() const noexcept { return m_outputFolder; }

private:
    std::vector<ListedFile> m_rows;
    std::string m_outputFolder;
};

}  // namespace window
