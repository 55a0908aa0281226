#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// Edits of the file list that keep every row whole: remove, move up, move down. A selection is
// the indices of the selected rows, ascending and each below the row count.
namespace window {

using Selection = std::vector<std::size_t>;

// Removes the `selected` rows. Returns the row to select afterwards, so that repeated removals
// walk down the list: the one now where the first removed row was, else the new last row;
// nothing when the list is empty.
template <typename Row>
std::optional<std::size_t> removeRows(std::vector<Row>& rows, const Selection& selected)
{
    if (selected.empty())
        return std::nullopt;
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (std::binary_search(selected.begin(), selected.end(), row))
            continue;
        // A row moved onto itself would be left empty.
        if (kept != row)
            rows[kept] = std::move(rows[row]);
        ++kept;
    }
    rows.resize(kept);
    if (rows.empty())
        return std::nullopt;
    return std::min(selected.front(), rows.size() - 1);
}

// Whether the selected rows can move up (down) by one: some are selected and none is the first
// (last) row.
inline bool canMoveUp(const Selection& selected)
{
    return !selected.empty() && selected.front() > 0;
}

inline bool canMoveDown(const Selection& selected, std::size_t rowCount)
{
    return !selected.empty() && selected.back() + 1 < rowCount;
}

// Moves each selected row up by one, past the unselected row above it; rows selected together
// stay together. Returns the selection, moved with its rows. Does nothing when they cannot
// move.
template <typename Row>
Selection moveUp(std::vector<Row>& rows, Selection selected)
{
    if (!canMoveUp(selected))
        return selected;
    for (std::size_t& row : selected) {
        std::swap(rows[row - 1], rows[row]);
        --row;
    }
    return selected;
}

template <typename Row>
Selection moveDown(std::vector<Row>& rows, Selection selected)
{
    if (!canMoveDown(selected, rows.size()))
        return selected;
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        std::swap(rows[*row], rows[*row + 1]);
        ++*row;
    }
    return selected;
}

}  // namespace window
