#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_status.h"
#include "window/file_list.h"

// The list's budget: whether the listed files fit in one image, how much room they leave, and
// the first reason they cannot be packed, worked out before Make Image is pressed.
namespace window {

// One listed file as the budget weighs it: the name its entry stores and what stands at its
// path on disk.
struct WeighedFile {
    std::string name;
    platform::FileStatus status;
};

// What stands on disk for the listed file `name` in `folder` (empty: the current directory).
WeighedFile weighFile(std::string_view folder, std::string_view name);

// Each row's file as it stands on disk now, in list order.
std::vector<WeighedFile> weighRows(std::span<const ListedFile> rows);

struct Budget {
    // Whether Make Image would pack the list as it stands, every file found and no two rows
    // of the same name.
    bool fits = true;
    // The image's length, its header and directory included; missing files count nothing.
    std::uint64_t imageLength = 0;
    // The budget line: "2 of 15 files · 1,520 of 131,072 bytes · 129,552 left", or the first
    // reason the list cannot be packed, in list order, naming its file ("logo.gif was not
    // found"). A list of too many files says so first, as Make Image does.
    std::string text;
    // For each row, why it cannot be packed ("Not found"); empty for a row that can.
    std::vector<std::string> rowReasons;
};

// Weighs `files`, in list order.
Budget weighList(std::span<const WeighedFile> files);

// `value` with its digits in groups of three: "131,072".
std::string groupDigits(std::uint64_t value);

// What the Size column shows for a file: its length in bytes ("1,000"), nothing for a file
// that is not there or is not a regular file.
std::string sizeText(const platform::FileStatus& status);

// What the budget line says after Make Image wrote `path`, `fileLength` bytes long:
// "Wrote /home/u/web/a.bin, 1,524 bytes".
std::string wroteText(std::string_view path, std::uint64_t fileLength);

}  // namespace window
