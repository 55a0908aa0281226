// The list's budget and its edits, without a window.

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "window/budget.h"
#include "window/file_list.h"
#include "window/list_edit.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using platform::FileKind;
using window::WeighedFile;
using Reasons = std::vector<std::string>;

// Builds a regular file's row without touching the disk, so a case can give any size it likes,
// even one past the limit.
WeighedFile file(std::string name, std::uint64_t size)
{
    return {std::move(name), {FileKind::RegularFile, size}};
}

// `count` files of `size` bytes each, named 1.htm, 2.htm and so on.
std::vector<WeighedFile> numbered(std::size_t count, std::uint64_t size)
{
    // Counting from 1 makes each name match its row number and differ from the others, so the
    // count and size cases don't also trip over a duplicate name. Even "16.htm" stays well under
    // the 12 bytes a name may have.
    std::vector<WeighedFile> files;
    for (std::size_t i = 1; i <= count; ++i)
        files.push_back(file(std::to_string(i) + ".htm", size));
    return files;
}

TEST(Budget, SaysHowMuchFitsOrTheFirstReasonNot)
{
    // An empty reason means nothing is wrong with that row. The expected vectors hold one entry
    // for each file, in list order.
    const std::string fine;
    // Adds one differing row to a repeated run inside the table's initialiser. Both arguments must
    // deduce the same Row, so the calls spell out std::string and WeighedFile where a literal or a
    // braced list would not compile.
    const auto withLast = []<typename Row>(std::vector<Row> rows, Row last) {
        rows.push_back(std::move(last));
        return rows;
    };
    // The total is 320 bytes plus the sizes, and the limit itself still fits: 320 + 14 * 9000 +
    // 4752 = 131,072. A row's reason counts the overrun up to that row, the text that of the whole
    // list: 320 + 130,000 + 753 is 1 over at big.bin, and logo.gif's 10 bytes make the text say
    // 11. Only one problem reaches the text, so the order matters: too many files comes before a
    // missing one, and too big before a long name. Name lengths are in UTF-8 bytes, so the
    // two-byte letters count double.
    const struct {
        const char* label;
        std::vector<WeighedFile> files;
        bool fits;
        std::string text;
        Reasons reasons;
    } cases[] = {
        {"empty", {}, true, "0 of 15 files \u00B7 320 of 131,072 bytes \u00B7 130,752 left", {}},
        {"two files",
         {file("index.htm", 1000), file("logo.gif", 200)},
         true,
         "2 of 15 files \u00B7 1,520 of 131,072 bytes \u00B7 129,552 left",
         {fine, fine}},
        {"exact fit",
         {file("all.bin", 130752)},
         true,
         "1 of 15 files \u00B7 131,072 of 131,072 bytes \u00B7 0 left",
         {fine}},
        {"fifteen files fill it", withLast(numbered(14, 9000), file("15.htm", 4752)), true,
         "15 of 15 files \u00B7 131,072 of 131,072 bytes \u00B7 0 left", Reasons(15, fine)},
        {"one byte over",
         {file("page.htm", 130000), file("big.bin", 753)},
         false,
         "big.bin does not fit: 131,073 of 131,072 bytes, 1 over",
         {fine, "Does not fit: 1 byte over"}},
        {"the file that passes the limit is marked",
         {file("page.htm", 130000), file("big.bin", 753), file("logo.gif", 10)},
         false,
         "big.bin does not fit: 131,083 of 131,072 bytes, 11 over",
         {fine, "Does not fit: 1 byte over", fine}},
        {"16 files", numbered(16, 10), false, "Too many files: 16 of 15",
         withLast(Reasons(15, fine), std::string("No room: the image holds 15 files"))},
        {"too many is told before any other reason",
         withLast(numbered(15, 10), WeighedFile{"gone.htm", {FileKind::Missing, 0}}), false,
         "Too many files: 16 of 15",
         withLast(Reasons(15, fine), std::string("No room: the image holds 15 files"))},
        {"12-byte name",
         {file("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.htm", 5)},
         true,
         "1 of 15 files \u00B7 325 of 131,072 bytes \u00B7 130,747 left",
         {fine}},
        {"13-byte name",
         {file("index.htm", 5), file("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.html", 5)},
         false,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.html: name too long, 13 bytes, 12 at most",
         {fine, "Name too long: 13 bytes, 12 at most"}},
        {"14-byte name",
         {file("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.htm", 5)},
         false,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.htm: name too long, 14 bytes, 12 at most",
         {"Name too long: 14 bytes, 12 at most"}},
        {"too big wins over too long, as in Make Image",
         {file("much-too-long.bin", 200000)},
         false,
         "much-too-long.bin does not fit: 200,320 of 131,072 bytes, 69,248 over",
         {"Does not fit: 69,248 bytes over"}},
        {"the same name twice",
         {file("index.htm", 10), file("logo.gif", 10), file("index.htm", 20)},
         false,
         "index.htm is listed twice: the device finds only the first",
         {fine, fine, "Same name as row 1: the device finds only that one"}},
        {"missing and not a regular file, the first in list order named",
         {file("index.htm", 10),
          {"img", {FileKind::Other, 0}},
          {"gone.htm", {FileKind::Missing, 0}}},
         false,
         "img is not a regular file",
         {fine, "Not a regular file", "Not found"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Weighing takes the statuses as given, so these cases need no files. The checks below
        // don't stop the loop, and one run reports every row that differs.
        const window::Budget budget = window::weighList(row.files);
        EXPECT_EQ(budget.fits, row.fits);
        EXPECT_EQ(budget.text, row.text);
        EXPECT_EQ(budget.rowReasons, row.reasons);
    }
}

TEST(Budget, TextsOfSizesAndOfTheWrittenImage)
{
    // 999 and 1000 sit on either side of the first comma; 1234567 needs two.
    const struct {
        std::uint64_t value;
        const char* grouped;
    } numbers[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {131072, "131,072"}, {1234567, "1,234,567"}};
    for (const auto& row : numbers)
        EXPECT_EQ(window::groupDigits(row.value), row.grouped);
    // The kind decides whether a size is shown, not the number: an empty regular file shows "0",
    // while a missing file or a folder, also of size 0, shows a blank.
    EXPECT_EQ(window::sizeText({FileKind::RegularFile, 1520}), "1,520");
    EXPECT_EQ(window::sizeText({FileKind::RegularFile, 0}), "0");
    EXPECT_EQ(window::sizeText({FileKind::Missing, 0}), "");
    EXPECT_EQ(window::sizeText({FileKind::Other, 0}), "");
    EXPECT_EQ(window::wroteText("/home/u/web/a.bin", 1524), "Wrote /home/u/web/a.bin, 1,524 bytes");
}

// Weighing by folder and name asks the disk, so these tests need real files, unlike the made-up
// rows above.
class BudgetOnDisk : public TempFolderTest {};

TEST_F(BudgetOnDisk, AFileRemovedAfterItWasListedIsFoundMissing)
{
    // Making web/img makes web too. The folder img then stands in the list as an entry that exists
    // but can't be packed.
    fs::create_directories("web/img");
    writeFile("web/index.htm", pattern(1000, 1));
    writeFile("web/logo.gif", pattern(200, 2));
    const std::string folder = absolute("web");
    // Asks the disk again for each name on every call, so a second call sees what has changed
    // since the first.
    const auto weigh = [&] {
        std::vector<WeighedFile> files;
        for (const char* name : {"index.htm", "logo.gif", "img"})
            files.push_back(window::weighFile(folder, name));
        return window::weighList(files);
    };
    window::Budget budget = weigh();
    // 320 + 1000 + 200 = 1520: the folder img adds nothing to the length.
    EXPECT_EQ(budget.imageLength, 1520u);
    EXPECT_EQ(budget.rowReasons, (Reasons{"", "", "Not a regular file"}));

    fs::remove("web/logo.gif");
    budget = weigh();
    EXPECT_FALSE(budget.fits);
    // Both logo.gif and img are now at fault; the text names logo.gif because it comes first in
    // the list.
    EXPECT_EQ(budget.text, "logo.gif was not found");
    // The missing file's 200 bytes drop out: 320 + 1000 = 1320.
    EXPECT_EQ(budget.imageLength, 1320u);

    // An empty folder is the current one.
    fs::current_path("web");
    EXPECT_EQ(window::weighFile("", "index.htm").status.size, 1000u);
}

TEST(ListEdit, RemoveKeepsTheOtherRowsInOrder)
{
    using Rows = std::vector<std::string>;
    const struct {
        const char* label;
        window::Selection selected;
        Rows rows;
        // The row to select afterwards, counted in the shortened list: the index of the first
        // removed row, or the new last row when that index is past the end. Removing row 2 of five
        // leaves "d" at 2; removing row 4 gives 3. There is no value when the list ends up empty
        // or nothing was selected.
        std::optional<std::size_t> next;
    } cases[] = {
        {"first", {0}, {"b", "c", "d", "e"}, 0},
        {"middle", {2}, {"a", "b", "d", "e"}, 2},
        {"last", {4}, {"a", "b", "c", "d"}, 3},
        {"several apart", {0, 2, 4}, {"b", "d"}, 0},
        {"several together", {1, 2, 3}, {"a", "e"}, 1},
        {"all, as after Ctrl+A", {0, 1, 2, 3, 4}, {}, std::nullopt},
        {"none", {}, {"a", "b", "c", "d", "e"}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Made afresh for each case, since removeRows edits the vector it is given.
        Rows rows{"a", "b", "c", "d", "e"};
        EXPECT_EQ(window::removeRows(rows, row.selected), row.next);
        EXPECT_EQ(rows, row.rows);
    }
}

TEST(ListEdit, MovesTheSelectedRowsTogether)
{
    using Rows = std::vector<std::string>;
    const struct {
        const char* label;
        bool up;
        window::Selection selected;
        Rows rows;
        // Where the selected rows end up. A selection moves as a whole or not at all: {0, 2} up
        // stays put, although row 2 alone would have room. Rows apart keep their gap: {0, 2} down
        // becomes {1, 3}.
        window::Selection after;
    } cases[] = {
        {"first up: cannot", true, {0}, {"a", "b", "c", "d"}, {0}},
        {"first down", false, {0}, {"b", "a", "c", "d"}, {1}},
        {"middle up", true, {2}, {"a", "c", "b", "d"}, {1}},
        {"middle down", false, {1}, {"a", "c", "b", "d"}, {2}},
        {"last up", true, {3}, {"a", "b", "d", "c"}, {2}},
        {"last down: cannot", false, {3}, {"a", "b", "c", "d"}, {3}},
        {"two together up", true, {2, 3}, {"a", "c", "d", "b"}, {1, 2}},
        {"two apart down", false, {0, 2}, {"b", "a", "d", "c"}, {1, 3}},
        {"with the first, up: cannot", true, {0, 2}, {"a", "b", "c", "d"}, {0, 2}},
        {"none", true, {}, {"a", "b", "c", "d"}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Rows rows{"a", "b", "c", "d"};
        // Both moves edit `rows` in place and return the new selection, so the later checks see
        // the moved list.
        const window::Selection after =
            row.up ? window::moveUp(rows, row.selected) : window::moveDown(rows, row.selected);
        EXPECT_EQ(rows, row.rows);
        EXPECT_EQ(after, row.after);
        // The question that enables a command must agree with what the command does: it is true
        // exactly when the selection changed. Moving down also needs the row count to know the
        // last row; the first is 0 in any list.
        EXPECT_EQ(row.up ? window::canMoveUp(row.selected)
                         : window::canMoveDown(row.selected, rows.size()),
                  after != row.selected);
    }
}

TEST(ListEdit, TheFileListKeepsEachRowWithItsFolder)
{
    window::FileList list;
    list.add({"/a", {"index.htm", "logo.gif"}});
    list.add({"/b", {"style.css"}});
    // Shows folder and name together, so a name that moved without its folder would be caught.
    const auto rows = [&] {
        std::vector<std::string> paths;
        for (const window::ListedFile& row : list.rows())
            paths.push_back(row.folder + "|" + row.name);
        return paths;
    };
    // Each call works on the order the previous one left, so these steps can't be rearranged.
    EXPECT_EQ(list.moveUp({2}), (window::Selection{1}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/a|index.htm", "/b|style.css", "/a|logo.gif"}));
    EXPECT_EQ(list.moveDown({0}), (window::Selection{1}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/b|style.css", "/a|index.htm", "/a|logo.gif"}));
    // The returned 1 is the row to select next: logo.gif, which has moved up into the removed
    // row's place.
    EXPECT_EQ(list.remove({1}), 1u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"/b|style.css", "/a|logo.gif"}));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    // The image still goes where the last pick was made.
    EXPECT_EQ(list.outputFolder(), "/b");
}

}  // namespace
