/*
 * Weighs the listed files against one image's capacity and words the outcome for the window.
 * weighRows() reads each file's state from disk once, and weighList() then works only on that
 * snapshot, so a file changed since is not noticed. For each row weighList() asks checkRow() for a
 * refusal, keeps the short reason for that row, and keeps the first full line for the budget text.
 */
#include "window/budget.h"

#include "image/layout.h"
#include "platform/path.h"

namespace window {

namespace {

constexpr std::uint64_t kCapacity = image::kImageCapacity;

std::string bytes(std::uint64_t count)
{
    return groupDigits(count) + (count == 1 ? " byte" : " bytes");
}

// Why a row cannot be packed: as its tooltip says it, and as the budget line says it.
struct Refusal {
    std::string reason;
    std::string line;
};

// Checks row `row` of `files` in the order Make Image checks a file: its place in the
// directory, that it is there, that it fits (`end` is where it would end), then its name.
Refusal checkRow(std::span<const WeighedFile> files, std::size_t row, std::uint64_t end,
                 std::uint64_t imageLength)
{
    const WeighedFile& file = files[row];
    // The line stays empty because weighList() words the whole-list case itself. Returning here
    // also bounds the duplicate search below to rows under kMaxFiles.
    if (row >= image::kMaxFiles)
        return {"No room: the image holds " + std::to_string(image::kMaxFiles) + " files", {}};
    if (file.status.kind == platform::FileKind::Missing)
        return {"Not found", file.name + " was not found"};
    if (file.status.kind == platform::FileKind::Other)
        return {"Not a regular file", file.name + " is not a regular file"};
    // Only the row that crosses the capacity is refused for size. With 131,072 bytes of room, a
    // 200-byte file ending at 131,172 starts at 130,972, so it is 100 over; the next row starts
    // past the limit and goes on to the name checks. The reason counts the excess up to this row,
    // the line that of the whole list.
    if (end > kCapacity && end - file.status.size <= kCapacity)
        return {"Does not fit: " + bytes(end - kCapacity) + " over",
                file.name + " does not fit: " + groupDigits(imageLength) + " of " +
                    bytes(kCapacity) + ", " + groupDigits(imageLength - kCapacity) + " over"};
    if (file.name.size() > image::kMaxNameLength) {
        const std::string length =
            bytes(file.name.size()) + ", " + std::to_string(image::kMaxNameLength) + " at most";
        return {"Name too long: " + length, file.name + ": name too long, " + length};
    }
    for (std::size_t earlier = 0; earlier < row; ++earlier) {
        // The device looks a name up from the first entry on.
        if (files[earlier].name == file.name)
            return {"Same name as row " + std::to_string(earlier + 1) +
                        ": the device finds only that one",
                    file.name + " is listed twice: the device finds only the first"};
    }
    return {};
}

}  // namespace

WeighedFile weighFile(std::string_view folder, std::string_view name)
{
    return {std::string(name), platform::fileStatus(platform::joinPath(folder, name))};
}

std::vector<WeighedFile> weighRows(std::span<const ListedFile> rows)
{
    std::vector<WeighedFile> files;
    files.reserve(rows.size());
    for (const ListedFile& row : rows)
        files.push_back(weighFile(row.folder, row.name));
    return files;
}

Budget weighList(std::span<const WeighedFile> files)
{
    Budget budget;
    budget.imageLength = image::kDataStart;
    for (const WeighedFile& file : files)
        budget.imageLength += file.status.size;

    std::string firstReason;
    std::uint64_t end = image::kDataStart;
    budget.rowReasons.reserve(files.size());
    for (std::size_t row = 0; row < files.size(); ++row) {
        end += files[row].status.size;
        Refusal refusal = checkRow(files, row, end, budget.imageLength);
        // Rows that pass give an empty line, so this keeps trying until the first refusal and then
        // holds it.
        if (firstReason.empty())
            firstReason = std::move(refusal.line);
        // Must come before the next line, which moves the reason away.
        budget.fits = budget.fits && refusal.reason.empty();
        budget.rowReasons.push_back(std::move(refusal.reason));
    }

    const std::string files15 = std::to_string(image::kMaxFiles);
    // The subtraction in the last branch cannot wrap: a list over capacity has a row that crosses
    // it, and that row would have set firstReason.
    if (files.size() > image::kMaxFiles)
        budget.text = "Too many files: " + std::to_string(files.size()) + " of " + files15;
    else if (!firstReason.empty())
        budget.text = std::move(firstReason);
    else
        budget.text = std::to_string(files.size()) + " of " + files15 + " files \u00B7 " +
                      groupDigits(budget.imageLength) + " of " + bytes(kCapacity) + " \u00B7 " +
                      groupDigits(kCapacity - budget.imageLength) + " left";
    return budget;
}

std::string groupDigits(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // "131072" gets one at i = 3. The i > 0 test prevents a leading comma.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string sizeText(const platform::FileStatus& status)
{
    // An empty regular file shows "0", which keeps it distinct from a missing one.
    return status.kind == platform::FileKind::RegularFile ? groupDigits(status.size)
                                                          : std::string();
}

std::string wroteText(std::string_view path, std::uint64_t fileLength)
{
    return "Wrote " + std::string(path) + ", " + bytes(fileLength);
}

}  // namespace window
