// The window's core as both windows use it, through a view that records what it is asked to
// show: the list and its rows, the pickers' results, the reports, the dialogs' tables, the
// geometry and the progress bar's painting.

#include <array>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "res/resource.h"
#include "support.h"
#include "window/dialog.h"
#include "window/file_list.h"
#include "window/geometry.h"
#include "window/packer_window.h"
#include "window/picked_files.h"
#include "window/progress.h"
#include "window/report.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;
using window::Icon;
using window::Modality;

// What a report showed, with its text copied while it was up.
struct Shown {
    std::string text;
    Icon icon;
    Modality modality;
    // Lets whole vectors of reports be compared in one expectation, which checks their number and
    // order as well.
    bool operator==(const Shown&) const = default;
};

// A main window without a toolkit: it hands out the picks queued in `picks` and records the
// rows, the bar and the boxes the core asks for.
class RecordingView : public window::PackerView {
public:
    // Answers are taken from the front. An entry without a value is a cancelled picker, and so is
    // an empty queue, so a test needs to queue only the picks it cares about.
    std::vector<std::optional<window::PickedFiles>> picks;
    // Just the texts of `shownRows`, for tests that don't look at sizes or problems. Both hold the
    // latest list shown, not a history.
    std::vector<std::string> rows;
    std::vector<window::ShownRow> shownRows;
    // Serves both ways: a test sets it to play the user's selection, and the core overwrites it
    // through selectRows.
    window::Selection selection;
    std::string budget;
    std::vector<std::optional<std::string>> lists;  // what the list pickers hand out, in turn
    std::vector<window::ListDialog> listDialogs;    // and which picker was asked, in turn
    std::vector<Shown> reports;
    // The result of each request to end the dialog. Nothing closes here, so a test can go on
    // sending commands.
    std::vector<int> ended;
    std::vector<int> positions;  // every position set
    std::vector<int> painted;    // the position at every paint
    int aboutBoxes = 0;
    // Makes showing a report with the stop icon run out of memory. Other icons still get through,
    // so the box that follows can be recorded.
    bool throwWhileShowing = false;

    std::optional<window::PickedFiles> pickFiles() override
    {
        // Checked first because front() on an empty vector is undefined.
        if (picks.empty())
            return std::nullopt;
        std::optional<window::PickedFiles> pick = picks.front();
        picks.erase(picks.begin());
        return pick;
    }
    std::optional<std::string> pickList(window::ListDialog dialog) override
    {
        // Recorded before the queue is looked at, so a cancelled picker is counted as asked too.
        listDialogs.push_back(dialog);
        if (lists.empty())
            return std::nullopt;
        std::optional<std::string> list = lists.front();
        lists.erase(lists.begin());
        return list;
    }
    void showRows(std::span<const window::ShownRow> shown) override
    {
        // Every call brings the full list, so the old texts go first; otherwise rows would pile up
        // from one change to the next.
        rows.clear();
        // A span only points at the caller's rows, so they are copied to outlive the call.
        shownRows.assign(shown.begin(), shown.end());
        for (const window::ShownRow& row : shown)
            rows.push_back(row.text);
    }
    window::Selection selectedRows() override { return selection; }
    void selectRows(const window::Selection& selected) override { selection = selected; }
    void showBudget(std::string_view text) override { budget = text; }
    void setProgress(int position) override { positions.push_back(position); }
    // Records -1 for a paint that comes before any position was set, which sets it apart from a
    // paint at 0.
    void paintProgress() override { painted.push_back(positions.empty() ? -1 : positions.back()); }
    void showAbout() override { ++aboutBoxes; }
    void endDialog(int result) override { ended.push_back(result); }
    void showReport(const window::Report& report) override
    {
        // Throws before anything is recorded, so the failed report leaves no trace in `reports`.
        if (throwWhileShowing && report.icon == Icon::Stop)
            throw std::bad_alloc();
        reports.push_back({std::string(report.text), report.icon, report.modality});
    }
};

// The one report here that is modal to the whole system; the others expected in these tests are
// modal to the application.
const Shown kOutOfMemory{"Out of memory.", Icon::Exclamation, Modality::System};

// --- the file list

TEST(FileList, AppendsEachPickInOrderWithItsFolderAndTheLastFolderTakesTheImage)
{
    window::FileList list;
    EXPECT_EQ(list.outputFolder(), "");
    // add returns the index of the first row it appended, which equals the size before the call:
    // 0, then 2 after two names, then 3.
    EXPECT_EQ(list.add({"/web", {"index.htm", "logo.gif"}}), 0u);
    EXPECT_EQ(list.add({"/other", {"index.htm"}}), 2u);
    EXPECT_EQ(list.add({"", {"typed.htm"}}), 3u);  // no folder: the current directory
    EXPECT_EQ(list.add({"/empty", {}}), 4u);       // nothing picked changes nothing
    // Stops the test on a wrong size, since the loop below would otherwise read past the four
    // expected pairs.
    ASSERT_EQ(list.size(), 4u);
    const std::pair<std::string, std::string> expected[] = {
        {"/web", "index.htm"}, {"/web", "logo.gif"}, {"/other", "index.htm"}, {"", "typed.htm"}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].folder, expected[i].first) << i;
        EXPECT_EQ(list[i].name, expected[i].second) << i;
    }
    // Neither later pick took the image over: one had no folder, the other had no names. The last
    // pick with both was "/other".
    EXPECT_EQ(list.outputFolder(), "/other");
}

TEST(FileList, EachRowShowsASlashAndItsBareName)
{
    // The folder is left out and the name is not shortened, even at 20 bytes, more than an image
    // takes. UTF-8 bytes pass through unchanged.
    EXPECT_EQ(window::listText({"/web", "index.htm"}), "/index.htm");
    EXPECT_EQ(window::listText({"", "abcdefghijklmnop.htm"}), "/abcdefghijklmnop.htm");
    EXPECT_EQ(window::listText({"", "gr\xc3\xbc\xc3\x9f.htm"}), "/gr\xc3\xbc\xc3\x9f.htm");
}

// --- the pickers' results

TEST(QuotedNames, SplitsTheFileNameBoxAsQtsDialogQuotesIt)
{
    // Without quotes the whole text is one name; with them each pair holds one, and the spaces
    // between pairs don't count. Text of spaces alone names nothing.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"index.htm", {"index.htm"}},
        {"my page.htm", {"my page.htm"}},  // one name, spaces and all
        {"\"index.htm\" \"logo.gif\"", {"index.htm", "logo.gif"}},
        {"\"a b.htm\"  \"c.htm\"", {"a b.htm", "c.htm"}},
        {"\"index.htm\"", {"index.htm"}},
        {"\"\" \"x.htm\"", {"x.htm"}},  // an empty pair names nothing
        {"   ", {}},
        {"", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(window::quotedNames(text), names) << text;
}

TEST(PickedFromPaths, GivesTheFirstPathsFolderAndEachBareName)
{
    // The folder comes from the first path and is given once for all the names, so the paths
    // should share it, as those of one pick do.
    window::PickedFiles picked =
        window::pickedFromPaths({"/home/u/web/index.htm", "/home/u/web/logo.gif"});
    EXPECT_EQ(picked.folder, "/home/u/web");
    EXPECT_EQ(picked.names, (std::vector<std::string>{"index.htm", "logo.gif"}));

    // For a file in the root the folder stays "/". Cut to an empty string, it would mean the
    // current directory instead.
    picked = window::pickedFromPaths({"/index.htm"});
    EXPECT_EQ(picked.folder, "/");
    EXPECT_EQ(picked.names, std::vector<std::string>{"index.htm"});

    // No paths give an empty pick, which adds nothing to a list.
    picked = window::pickedFromPaths({});
    EXPECT_EQ(picked.folder, "");
    EXPECT_TRUE(picked.names.empty());
}

// Turns each wide character into one char, which is right for ASCII alone. It serves as the
// conversion the parser asks for and makes the buffers printable in failure messages.
std::string narrowAscii(std::wstring_view wide)
{
    return std::string(wide.begin(), wide.end());
}

TEST(OpenFileResult, GivesTheFolderAndEachBareNameInBothForms)
{
    // fileOffset is the index where the first name starts. It is 7 both for "C:\web\index.htm" and
    // for "C:\web", a zero and "index.htm"; what differs is the character before it, a separator
    // or a zero.
    struct Case {
        std::wstring buffer;
        std::size_t fileOffset;
        std::string folder;
        std::vector<std::string> names;
    };
    // The s suffix keeps the zeros inside the text; a plain wide literal turned into a
    // std::wstring would end at the first one. "\0" also takes in octal digits that follow it, so
    // a name put right after it must not start with one.
    const Case cases[] = {
        // One file: one full path, the name after the last separator.
        {L"C:\\web\\index.htm\0\0"s, 7, "C:\\web", {"index.htm"}},
        {L"C:\\index.htm\0\0"s, 3, "C:\\", {"index.htm"}},  // the root keeps its "\"
        {L"C:/web/index.htm\0\0"s, 7, "C:/web", {"index.htm"}},
        {L"index.htm\0\0"s, 0, "", {"index.htm"}},
        // Several: the folder, then each name, each ended by a zero, the list by another.
        {L"C:\\web\0index.htm\0logo.gif\0\0"s, 7, "C:\\web", {"index.htm", "logo.gif"}},
        {L"C:\\\0a.htm\0b.htm\0\0"s, 4, "C:\\", {"a.htm", "b.htm"}},
        // A buffer cut short ends the names where it ends.
        {L"C:\\web\0index.htm"s, 7, "C:\\web", {"index.htm"}},
    };
    for (const Case& c : cases) {
        const window::PickedFiles picked =
            window::parseOpenFileResult(c.buffer, c.fileOffset, narrowAscii);
        EXPECT_EQ(picked.folder, c.folder) << narrowAscii(c.buffer);
        EXPECT_EQ(picked.names, c.names) << narrowAscii(c.buffer);
    }
}

// --- the application's name

TEST(ApplicationName, IsTheExecutablesFileNameWithoutFolderAndLastExtension)
{
    // Only the last extension goes, and a dot that starts the name starts no extension. Dots in
    // folder names must not be mistaken for one: "/opt/my.tools/packer" gives "packer". The
    // backslash cases are limited to Windows, since elsewhere a backslash is an ordinary character
    // in a file name.
    const std::pair<std::string, std::string> cases[] = {
        {"Quorvane", "Quorvane"},
        {"Packer.EXE", "Packer"},
        {"web.packer.exe", "web.packer"},
        {".quorvane", ".quorvane"},
        {"Packer.", "Packer"},
        {"/usr/bin/Quorvane", "Quorvane"},
        {"/opt/my.tools/packer", "packer"},
#ifdef _WIN32
        {"C:\\Program Files\\Quorvane\\Quorvane.exe", "Quorvane"},
        {"D:\\my.tools\\packer", "packer"},
#endif
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(window::applicationNameFromPath(path), name) << path;
}

// --- the command runner

TEST(RunCommand, TurnsWhatEscapesACommandIntoTheReportToShow)
{
    // `shown` lists every report the command should lead to, so an empty list also proves that a
    // command that ends well shows none.
    struct Case {
        const char* label;
        std::function<void()> command;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"a command that ends well shows nothing", [] {}, {}},
        {"a file error: its report with the stop icon",
         [] { throw platform::FileException(platform::FileCause::DiskFull, "/data/a.bin"); },
         {{"Disk full while accessing /data/a.bin.", Icon::Stop, Modality::Application}}},
        {"a file without a name",
         [] { throw platform::FileException(platform::FileCause::NotFound, ""); },
         {{"an unnamed file was not found.", Icon::Stop, Modality::Application}}},
        {"out of memory: a system-modal box", [] { throw std::bad_alloc(); }, {kOutOfMemory}},
    };
    for (const Case& c : cases) {
        std::vector<Shown> shown;
        // The callback stands in for the message box. It copies the text at once, as the view
        // does, and keeps nothing that belongs to the report.
        window::runCommand(c.command, [&](const window::Report& report) {
            shown.push_back({std::string(report.text), report.icon, report.modality});
        });
        EXPECT_EQ(shown, c.shown) << c.label;
    }
}

TEST(RunCommand, MemoryRunningOutWhileAReportIsShownShowsTheOutOfMemoryBox)
{
    RecordingView view;
    // The file error leads to a report with the stop icon, and showing that runs out of memory in
    // turn. This second failure must not escape from run; it ends in the out-of-memory box, the
    // one report that gets recorded.
    view.throwWhileShowing = true;
    window::Dialog dialog(view);
    dialog.run([] { throw platform::FileException(platform::FileCause::AccessDenied, "x"); });
    EXPECT_EQ(view.reports, std::vector<Shown>{kOutOfMemory});
}

TEST(RunCommand, TheOutOfMemoryTextIsThereWithoutAskingForMemory)
{
    // The text lives in the string table; two reports hand out the same characters.
    EXPECT_EQ(window::outOfMemoryReport().text, "Out of memory.");
    // Compares addresses, not characters: a string built for each call could hold equal text, yet
    // would need memory just when there is none.
    EXPECT_EQ(window::outOfMemoryReport().text.data(), window::outOfMemoryReport().text.data());
}

// --- the dialogs' tables

TEST(Dialog, OkAndCancelEndTheDialogAndOtherControlsAreNotHandled)
{
    RecordingView view;
    window::Dialog dialog(view);
    // command returns whether the dialog handled the control. Ending the dialog passes the
    // control's own id as the result, so the caller can tell OK from Cancel.
    EXPECT_TRUE(dialog.command(res::IDOK, window::Notification::Clicked));
    EXPECT_TRUE(dialog.command(res::IDCANCEL, window::Notification::Clicked));
    // The plain dialog knows nothing of the main window's button: it returns false and ends
    // nothing, as the two entries below confirm.
    EXPECT_FALSE(dialog.command(res::IDC_MAKE_IMAGE, window::Notification::Clicked));
    EXPECT_EQ(view.ended, (std::vector<int>{res::IDOK, res::IDCANCEL}));
    // The About entry belongs to the main window, so the plain dialog leaves it unhandled.
    EXPECT_FALSE(dialog.systemCommand(res::IDM_ABOUT));
    EXPECT_TRUE(view.reports.empty());
}

TEST(Dialog, HelpSaysItCannotBeLaunched)
{
    RecordingView view;
    window::Dialog dialog(view);
    dialog.help();
    EXPECT_EQ(
        view.reports,
        (std::vector<Shown>{{"Failed to launch help.", Icon::Exclamation, Modality::Application}}));
}

// --- the main window

class PackerWindowTest : public TempFolderTest {
protected:
    // Must stay above m_window: members are built in the order they are declared, and the window
    // is given this view on construction. Destruction runs the other way, so the view outlives the
    // window.
    RecordingView m_view;
    window::PackerWindow m_window{m_view};

    // Also checks that the window handled the id, so a command missing from its table fails here
    // and not in some later expectation.
    void click(int id) { EXPECT_TRUE(m_window.command(id, window::Notification::Clicked)); }
};

TEST_F(PackerWindowTest, AddFilesListsEachPickAndTheFolderBecomesCurrent)
{
    std::filesystem::create_directories("web");
    const std::string web = absolute("web");
    // None of these files exists on disk: a pick is listed whether or not its files can be found.
    m_view.picks = {window::PickedFiles{web, {"index.htm", "logo.gif"}}, std::nullopt,
                    window::PickedFiles{web, {"index.htm"}}};
    click(res::IDC_ADD_FILES);
    // Asks whether both paths lead to the same folder. Comparing strings would fail if the
    // temporary folder were reached through a symbolic link.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), web));
    click(res::IDC_ADD_FILES);  // cancelled: nothing changes
    click(res::IDC_ADD_FILES);  // the same file again is listed again
    EXPECT_EQ(m_view.rows, (std::vector<std::string>{"/index.htm", "/logo.gif", "/index.htm"}));
    EXPECT_EQ(m_window.files().size(), 3u);
    EXPECT_EQ(m_window.files().outputFolder(), web);
    EXPECT_TRUE(m_view.reports.empty());
}

TEST_F(PackerWindowTest, MakeImageWritesTheImageWhereTheFilesWerePickedAndSaysComplete)
{
    std::filesystem::create_directories("a");
    std::filesystem::create_directories("b");
    writeFile("a/index.htm", fromHex("3c 70 3e"));
    writeFile("b/logo.gif", fromHex("47 49 46"));
    // Two picks from two folders, so the test can tell the last folder from the first. Each click
    // below takes one of them.
    m_view.picks = {window::PickedFiles{absolute("a"), {"index.htm"}},
                    window::PickedFiles{absolute("b"), {"logo.gif"}}};
    click(res::IDC_ADD_FILES);
    click(res::IDC_ADD_FILES);
    click(res::IDC_MAKE_IMAGE);
    EXPECT_EQ(m_view.reports,
              (std::vector<Shown>{{"Complete", Icon::Exclamation, Modality::Application}}));
    // 4 + 320 + 6 bytes, in the folder picked from last.
    EXPECT_EQ(std::filesystem::file_size(folder() / "b" / "a.bin"), 330u);
    // The first folder gets no copy of the image.
    EXPECT_FALSE(std::filesystem::exists(folder() / "a" / "a.bin"));
    // back() on an empty vector is undefined, so the test stops here if the bar was never set; the
    // same goes for the paints below.
    ASSERT_FALSE(m_view.positions.empty());
    // Setting and painting are checked apart: a bar set to 100 but last painted lower would look
    // unfinished beside the "Complete" box.
    EXPECT_EQ(m_view.positions.back(), 100);
    ASSERT_FALSE(m_view.painted.empty());
    EXPECT_EQ(m_view.painted.back(), 100);
}

TEST_F(PackerWindowTest, AMissingFileEndsMakeImageWithItsReportAndTheWindowGoesOn)
{
    // The name is listed without a file behind it, so the failure comes when the image is made.
    m_view.picks = {window::PickedFiles{absolute(""), {"gone.htm"}}};
    click(res::IDC_ADD_FILES);
    click(res::IDC_MAKE_IMAGE);
    ASSERT_EQ(m_view.reports.size(), 1u);
    EXPECT_EQ(m_view.reports[0].icon, Icon::Stop);
    // Only the end is compared, because the text before it holds the temporary folder's path,
    // which differs from run to run.
    EXPECT_TRUE(m_view.reports[0].text.ends_with("gone.htm was not found."))
        << m_view.reports[0].text;
    // The picked folder is also the current one, so a bare name is enough to show that the failed
    // run left no image behind.
    EXPECT_FALSE(std::filesystem::exists("a.bin"));
    // A command after the failure still works: the error ended Make Image, not the window.
    click(res::IDOK);
    EXPECT_EQ(m_view.ended, std::vector<int>{res::IDOK});
}

// --- the list's budget, edits, list files and drops

const std::string kEmptyBudget = "0 of 15 files \u00B7 320 of 131,072 bytes \u00B7 130,752 left";

TEST_F(PackerWindowTest, TheBudgetLineAndSizesFollowEveryChange)
{
    // Shows the budget of the empty list, so the line has its text before the first pick.
    m_window.start();
    EXPECT_EQ(m_view.budget, kEmptyBudget);
    writeFile("index.htm", pattern(1000, 1));
    writeFile("logo.gif", pattern(200, 2));
    m_view.picks = {window::PickedFiles{absolute(""), {"index.htm", "logo.gif", "gone.htm"}}};
    click(res::IDC_ADD_FILES);
    EXPECT_EQ(m_view.budget, "gone.htm was not found");
    // Each row holds its text, its size and its problem. The missing file has a blank size and a
    // reason, and the line above names it.
    EXPECT_EQ(m_view.shownRows, (std::vector<window::ShownRow>{{"/index.htm", "1,000", ""},
                                                               {"/logo.gif", "200", ""},
                                                               {"/gone.htm", "", "Not found"}}));
    // Stands for the user selecting the third row; commands ask the view for the selection when
    // they run.
    m_view.selection = {2};
    click(res::IDM_REMOVE);
    // With the missing file gone the list fits again: 320 + 1000 + 200 = 1520.
    EXPECT_EQ(m_view.budget, "2 of 15 files \u00B7 1,520 of 131,072 bytes \u00B7 129,552 left");
    // A file taken away on disk is found missing at the next change.
    std::filesystem::remove("logo.gif");
    m_view.selection = {0};
    click(res::IDM_MOVE_DOWN);
    EXPECT_EQ(m_view.rows, (std::vector<std::string>{"/logo.gif", "/index.htm"}));
    // The selection follows index.htm to its new row, so pressing the command again would move the
    // same file.
    EXPECT_EQ(m_view.selection, window::Selection{1});
    EXPECT_EQ(m_view.budget, "logo.gif was not found");
    click(res::IDM_CLEAR_LIST);
    EXPECT_TRUE(m_view.rows.empty());
    EXPECT_EQ(m_view.budget, kEmptyBudget);
    EXPECT_TRUE(m_view.reports.empty());
}

TEST_F(PackerWindowTest, TheBudgetLineSaysWhatThePagesWouldNotFindAndMakeImageStillPacks)
{
    // Writes text as plain bytes, so no platform changes its line ends or its length.
    const auto write = [](const char* name, std::string_view text) {
        writeFile(name, Bytes(text.begin(), text.end()));
    };
    // The page asks for "Logo.gif" but the file is "logo.gif". Names are matched by exact case, so
    // the reference counts as not found.
    write("index.htm", "<img src=\"Logo.gif\">");
    write("logo.gif", "GIF");
    m_view.picks = {window::PickedFiles{absolute(""), {"index.htm", "logo.gif"}}};
    click(res::IDC_ADD_FILES);
    EXPECT_EQ(m_view.budget, "1 reference would not be found: index.htm:1 \"Logo.gif\"");
    // A reference that would not be found is a warning: unlike a missing file, it doesn't keep the
    // image from being made.
    click(res::IDC_MAKE_IMAGE);
    EXPECT_EQ(m_view.reports,
              (std::vector<Shown>{{"Complete", Icon::Exclamation, Modality::Application}}));
    // The page is 20 bytes and the picture 3, so the file is 4 + 320 + 23 = 347 bytes. The budget
    // line below says 343, because it leaves out the first 4.
    EXPECT_EQ(std::filesystem::file_size("a.bin"), 347u);

    // Mended on disk, it is seen at the next change of the list.
    write("index.htm", "<img src=\"logo.gif\">");
    // The move serves only to change the list, which makes the window read the files again; the
    // order of the two rows doesn't matter to the budget.
    m_view.selection = {1};
    click(res::IDM_MOVE_UP);
    EXPECT_EQ(m_view.budget, "2 of 15 files \u00B7 343 of 131,072 bytes \u00B7 130,729 left");

    // A list that cannot be packed says why first.
    write("index.htm", "<img src=\"Logo.gif\">");
    // Now two things are wrong, a bad reference and a missing file. The missing file is told,
    // since it is what stops the packing.
    m_view.picks = {window::PickedFiles{absolute(""), {"gone.htm"}}};
    click(res::IDC_ADD_FILES);
    EXPECT_EQ(m_view.budget, "gone.htm was not found");
}

TEST_F(PackerWindowTest, DeleteThenMakeImageWritesTheImageOfTheRemainingFiles)
{
    writeFile("index.htm", fromHex("3c 70 3e"));
    writeFile("typo.htm", fromHex("00 01 02 03"));
    writeFile("logo.gif", fromHex("47 49 46"));
    // The unwanted file comes first, so removing it shifts both others; an image made from old row
    // numbers would show.
    m_view.picks = {window::PickedFiles{absolute(""), {"typo.htm", "index.htm", "logo.gif"}}};
    click(res::IDC_ADD_FILES);
    m_view.selection = {0};
    click(res::IDM_REMOVE);
    // The row that moved up into the removed one's place is selected, so Delete can be pressed
    // repeatedly.
    EXPECT_EQ(m_view.selection, window::Selection{0});
    click(res::IDC_MAKE_IMAGE);
    EXPECT_EQ(m_view.reports,
              (std::vector<Shown>{{"Complete", Icon::Exclamation, Modality::Application}}));
    // Only the start of the image is spelt out. What lies between it and the files' contents is
    // covered by the size check alone.
    const Bytes expected = fromHex(
        "00 00 01 46 | 02 00 00 00 | 46 01 00 00 | 20 20 20 20 20 20 20 20 20 20 20 20"
        "| 40 01 00 00 03 00 00 00 69 6E 64 65 78 2E 68 74 6D 00 20 20"
        "| 43 01 00 00 03 00 00 00 6C 6F 67 6F 2E 67 69 66 00 20 20 20");
    const Bytes file = readFile("a.bin");
    // Must stop the test on a wrong size: the iterators below step into the file and would leave a
    // shorter one.
    ASSERT_EQ(file.size(), 4u + 320 + 6);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(expected.size())), expected);
    // The contents follow each other in list order without a gap, and none of typo.htm's bytes
    // remain.
    EXPECT_EQ(Bytes(file.end() - 6, file.end()), fromHex("3c 70 3e 47 49 46"));
    // Success replaces the budget in the line until the list changes again. The length is that of
    // the whole file, 4 + 320 + 6.
    EXPECT_EQ(m_view.budget, "Wrote " + absolute("a.bin") + ", 330 bytes");
}

TEST_F(PackerWindowTest, TheContextMenuEnablesWhatCanAct)
{
    // Writes the menu as one string, a character for each entry: "|" for a separator, which has
    // command 0, otherwise 1 or 0 for enabled or not. Adding or moving an entry changes the
    // strings below.
    const auto enabled = [&] {
        std::string flags;
        for (const window::MenuEntry& entry : m_window.listMenu())
            flags += entry.command == 0 ? '|' : entry.enabled ? '1' : '0';
        return flags;
    };
    // Remove, Move Up, Move Down, Clear List, Open List, Save List | About.
    EXPECT_EQ(enabled(), "000010|1");
    m_view.picks = {window::PickedFiles{absolute(""), {"a.htm", "b.htm", "c.htm"}}};
    click(res::IDC_ADD_FILES);
    // With rows but no selection, the entries for the whole list are on and those for selected
    // rows stay off.
    EXPECT_EQ(enabled(), "000111|1");
    m_view.selection = {0};
    // The first row can't go up, the middle one can go both ways and the last can't go down;
    // Remove needs just a selection.
    EXPECT_EQ(enabled(), "101111|1");
    m_view.selection = {1};
    EXPECT_EQ(enabled(), "111111|1");
    m_view.selection = {2};
    EXPECT_EQ(enabled(), "110111|1");
    click(res::IDM_SELECT_ALL);
    EXPECT_EQ(m_view.selection, (window::Selection{0, 1, 2}));
    // With every row selected there is nowhere to move, so both moves are off while Remove stays
    // on.
    EXPECT_EQ(enabled(), "100111|1");
    const std::vector<window::MenuEntry> menu = m_window.listMenu();
    EXPECT_EQ(menu.back().text, "&About Quorvane...");
    // Menu choices run the same commands as the buttons, About included.
    m_window.menuChosen(menu.back().command);
    EXPECT_EQ(m_view.aboutBoxes, 1);
    // All three rows are still selected from Select All, so one choice empties the list.
    m_window.menuChosen(res::IDM_REMOVE);
    EXPECT_TRUE(m_view.rows.empty());
}

TEST_F(PackerWindowTest, TheListsKeysRunTheirCommandsAndLeaveTheRestToTheList)
{
    using window::Key;
    const std::vector<std::string> listed{"/a.htm", "/b.htm", "/c.htm"};
    m_view.picks = {window::PickedFiles{absolute(""), {"a.htm", "b.htm", "c.htm"}}};
    click(res::IDC_ADD_FILES);
    // The middle row could move either way, so a key wrongly taken as Move Up or Move Down would
    // show in the rows.
    m_view.selection = {1};
    // Keys: key, Alt, Ctrl, Shift. None of these is one of the list's, and none changes it.
    const window::KeyPress others[] = {
        {Key::Delete, false, false, true}, {Key::Delete, true, false, false},
        {Key::Up, false, false, false},    {Key::Down, true, true, false},
        {Key::A, false, false, false},     {Key::A, false, true, true},
        {Key::Other, false, true, false},
    };
    // False tells the caller to pass the key on to the list. The modifiers must match exactly:
    // Shift+Delete, or Ctrl+Shift+A, is not the list's.
    for (const window::KeyPress& key : others)
        EXPECT_FALSE(m_window.listKey(key));
    EXPECT_EQ(m_view.rows, listed);
    EXPECT_EQ(m_view.selection, window::Selection{1});

    // Alt+Up moves "b" from row 1 to row 0 and the selection with it, so the Alt+Down below acts
    // on the same file and restores the order.
    EXPECT_TRUE(m_window.listKey({Key::Up, true, false, false}));
    EXPECT_EQ(m_view.rows, (std::vector<std::string>{"/b.htm", "/a.htm", "/c.htm"}));
    EXPECT_EQ(m_view.selection, window::Selection{0});
    EXPECT_TRUE(m_window.listKey({Key::Down, true, false, false}));
    EXPECT_EQ(m_view.rows, listed);
    EXPECT_EQ(m_view.selection, window::Selection{1});
    EXPECT_TRUE(m_window.listKey({Key::A, false, true, false}));
    EXPECT_EQ(m_view.selection, (window::Selection{0, 1, 2}));
    // Delete on its own removes what Ctrl+A has just selected, all three rows.
    EXPECT_TRUE(m_window.listKey({Key::Delete, false, false, false}));
    EXPECT_TRUE(m_view.rows.empty());
}

TEST_F(PackerWindowTest, SaveListThenOpenListGivesTheSameRows)
{
    std::filesystem::create_directories("site/img");
    writeFile("site/index.htm", pattern(10, 1));
    writeFile("site/img/logo.gif", pattern(20, 2));
    writeFile("other.css", pattern(30, 3));
    // One file beside the list, one in a folder below it and one outside, which are the cases a
    // saved path has to tell apart.
    m_view.picks = {window::PickedFiles{absolute("site"), {"index.htm"}},
                    window::PickedFiles{absolute("site/img"), {"logo.gif"}},
                    window::PickedFiles{absolute(""), {"other.css"}}};
    for (int i = 0; i < 3; ++i)
        click(res::IDC_ADD_FILES);
    const std::string list = absolute("site/web.txt");
    // Handed out in turn: the path to save to, a cancelled open, and the path to open. The order
    // must match the clicks below.
    m_view.lists = {list, std::nullopt, list};
    click(res::IDM_SAVE_LIST);
    const Bytes text = readFile("site/web.txt");
    // Files in or below the list's folder are written relative to it, with "/" on every platform;
    // the file outside is written as an absolute path. Each line, the last included, ends with a
    // newline.
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "index.htm\nimg/logo.gif\n" + absolute("other.css") + "\n");
    click(res::IDM_CLEAR_LIST);
    click(res::IDM_OPEN_LIST);  // cancelled
    EXPECT_TRUE(m_view.rows.empty());
    // Removed after saving, so the list still names it. Opening keeps the row and marks it "Not
    // found" instead of dropping or refusing it.
    std::filesystem::remove("other.css");
    click(res::IDM_OPEN_LIST);
    using enum window::ListDialog;
    EXPECT_EQ(m_view.listDialogs, (std::vector<window::ListDialog>{Save, Open, Open}));
    EXPECT_EQ(m_view.rows, (std::vector<std::string>{"/index.htm", "/logo.gif", "/other.css"}));
    EXPECT_EQ(m_view.shownRows[2].problem, "Not found");
    // The saved relative line is joined to the list's own folder again, giving the same absolute
    // folder as the original pick.
    EXPECT_EQ(m_window.files()[1].folder, absolute("site/img"));
    // The next image goes beside the list.
    EXPECT_EQ(m_window.files().outputFolder(), absolute("site"));
    EXPECT_TRUE(m_view.reports.empty());
}

TEST_F(PackerWindowTest, ABadListIsRefusedWithItsLineAndTheListStays)
{
    // The fault sits in the second line, so a loader that added rows as it read would leave the
    // first line's file in the list.
    writeFile("bad.txt", fromHex("61 2E 68 74 6D 0A 62 E9 2E 68 74 6D 0A"));
    m_view.picks = {window::PickedFiles{absolute(""), {"kept.htm"}}};
    click(res::IDC_ADD_FILES);
    m_view.lists = {absolute("bad.txt"), absolute("missing.txt")};
    click(res::IDM_OPEN_LIST);
    click(res::IDM_OPEN_LIST);
    ASSERT_EQ(m_view.reports.size(), 2u);
    // Bad content gets the exclamation icon and a line number; a list that can't be read at all
    // goes the way of file errors, with the stop icon.
    EXPECT_EQ(m_view.reports[0], (Shown{absolute("bad.txt") + ": line 2 is not UTF-8",
                                        Icon::Exclamation, Modality::Application}));
    EXPECT_EQ(m_view.reports[1].icon, Icon::Stop);
    EXPECT_EQ(m_view.reports[1].text, absolute("missing.txt") + " was not found.");
    // Neither attempt added a row or cleared the old ones.
    EXPECT_EQ(m_view.rows, std::vector<std::string>{"/kept.htm"});
}

TEST_F(PackerWindowTest, DroppedFilesAreAddedAndTheRestLeftOutAndCounted)
{
    std::filesystem::create_directories("a/img");
    std::filesystem::create_directories("b");
    writeFile("a/index.htm", pattern(10, 1));
    writeFile("b/logo.gif", pattern(20, 2));
    // Mixes two good files from different folders with a folder and a missing file, as one drop
    // may.
    const std::vector<std::string> dropped{absolute("a/index.htm"), absolute("a/img"),
                                           absolute("b/logo.gif"), absolute("b/gone.htm")};
    m_window.dropFiles(dropped);
    EXPECT_EQ(m_view.rows, (std::vector<std::string>{"/index.htm", "/logo.gif"}));
    // A drop can span folders, so each file keeps the folder of its own path, unlike a pick, where
    // one folder holds for all names.
    EXPECT_EQ(m_window.files()[0].folder, absolute("a"));
    EXPECT_EQ(m_window.files()[1].folder, absolute("b"));
    // Names what was left out in the order it was dropped. No box is shown for it; the line gives
    // the news.
    EXPECT_EQ(m_view.budget, "Left out 2 of 4 dropped, not regular files: img, gone.htm");
    // The next change shows the budget again.
    writeFile("a/style.css", pattern(30, 3));
    m_window.dropFiles(std::vector<std::string>{absolute("a/style.css")});
    // Dropping adds to the rows already there: 320 + 10 + 20 + 30 = 380 bytes in three files.
    EXPECT_EQ(m_view.budget, "3 of 15 files \u00B7 380 of 131,072 bytes \u00B7 130,692 left");
}

TEST_F(PackerWindowTest, TheWindowMenusAboutEntryOpensTheAboutBoxWhateverItsLowBits)
{
    EXPECT_TRUE(m_window.systemCommand(res::IDM_ABOUT));
    // Windows uses the low four bits of a window menu command for itself, so they have to be
    // masked off before comparing; without that, this call would not open the box.
    EXPECT_TRUE(m_window.systemCommand(res::IDM_ABOUT | 0x3));
    // Close is not the core's to handle: false leaves it to the system, and the count below shows
    // that no About box came up for it.
    EXPECT_FALSE(m_window.systemCommand(window::kCloseCommand));
    EXPECT_EQ(m_view.aboutBoxes, 2);
    // The entry the window menu gains, after a separator.
    const std::vector<window::MenuEntry> added = m_window.windowMenu();
    // Guards the two index reads below.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].command, 0);
    EXPECT_EQ(added[1].command, static_cast<int>(res::IDM_ABOUT));
    EXPECT_EQ(added[1].text, "&About Quorvane...");
}

TEST(ListColumns, TheNamesTakeWhatTheRightAlignedSizesLeave)
{
    // The size column takes its 60 and the names get the rest, 342 - 60 = 282, so together they
    // fill the width exactly.
    const auto columns = window::listColumns(342, 60);
    EXPECT_EQ(columns[0].heading, "Selected Files");
    EXPECT_EQ(columns[0].width, 282);
    EXPECT_FALSE(columns[0].right);
    EXPECT_EQ(columns[1].heading, "Size");
    EXPECT_EQ(columns[1].width, 60);
    EXPECT_TRUE(columns[1].right);
}

// --- geometry

TEST(Geometry, DialogUnitsAreQuartersAndEighthsOfTheFontsBaseUnitsRoundedHalfAway)
{
    // Across, a unit is baseX / 4 pixels, down it is baseY / 8: 239 * 6 / 4 = 358.5 gives 359, and
    // 151 * 13 / 8 = 245.375 gives 245. Width and height are scaled by themselves, not taken from
    // the rounded edges: the list's width is 171 * 6 / 4 = 256.5, so 257, while its edges at 11
    // and 267 lie 256 apart.
    struct Case {
        window::Rect units;
        int baseX, baseY;
        window::Rect pixels;
    };
    const Case cases[] = {
        {{0, 0, 239, 151}, 6, 13, {0, 0, 359, 245}},    // the main window at 6 x 13
        {{7, 7, 171, 120}, 6, 13, {11, 11, 257, 195}},  // its list
        {{182, 100, 50, 14}, 6, 13, {273, 163, 75, 23}},
        {{1, 1, 2, 4}, 6, 12, {2, 2, 3, 6}},      // 1.5 and 1.5 round up
        {{-1, -3, 0, 0}, 6, 12, {-2, -5, 0, 0}},  // and away from zero below it
        {{235, 55, 0, 0}, 8, 16, {470, 110, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window::mapDialogRect(c.units, c.baseX, c.baseY), c.pixels) << c.units.x;
}

TEST(Geometry, CentresOnTheAreaAndDrawsTheMinimisedIconInTheMiddle)
{
    // Half of the room left over is added to the area's corner: 100 + (400 - 301) / 2 = 149 with
    // the half pixel dropped. A window larger than its area gets a negative offset and sticks out
    // equally on both sides.
    EXPECT_EQ(window::centredIn({0, 0, 1024, 768}, 360, 268), (window::Point{332, 250}));
    EXPECT_EQ(window::centredIn({100, 50, 400, 300}, 301, 100), (window::Point{149, 150}));
    EXPECT_EQ(window::centredIn({0, 0, 200, 100}, 300, 150), (window::Point{-50, -25}));
    // Rounds otherwise than centredIn: the values fit (client - icon + 1) / 2 in integer division.
    // (161 - 32 + 1) / 2 = 65, and (20 - 32 + 1) / 2 = -5, since C++ division drops the fraction
    // towards zero.
    EXPECT_EQ(window::iconPosition(160, 32, 32, 32), (window::Point{64, 0}));
    EXPECT_EQ(window::iconPosition(161, 33, 32, 32), (window::Point{65, 1}));
    EXPECT_EQ(window::iconPosition(20, 10, 32, 32), (window::Point{-5, -10}));
}

// --- the progress bar

class FakeClock {
public:
    // Time stands still until advance is called, so the tests hit exact moments without sleeping
    // and don't depend on the machine's speed.
    window::ProgressThrottle::Clock::time_point now() const { return m_now; }
    void advance(std::chrono::microseconds by) { m_now += by; }

private:
    // Starts at the clock's zero. The first position must be painted even then, so the throttle
    // can't take "no time since zero" as too soon.
    window::ProgressThrottle::Clock::time_point m_now{};
};

TEST(ProgressThrottle, SetsEachNewPositionButPaintsAtMostOnceAFrameAndAlwaysAtTheEnd)
{
    FakeClock clock;
    std::vector<int> set;
    std::vector<int> painted;
    // Takes three functions: set a position, paint the bar, tell the time. The paint here reads
    // set.back(), so it relies on the position being set before it is painted.
    window::ProgressThrottle throttle([&](int position) { set.push_back(position); },
                                      [&] { painted.push_back(set.back()); },
                                      [&] { return clock.now(); });
    throttle(0);  // the first position is painted at once
    // The same position again is dropped: it is neither set nor painted.
    throttle(0);
    throttle(1);  // too soon
    clock.advance(std::chrono::microseconds(10000));
    throttle(2);  // still too soon
    clock.advance(std::chrono::microseconds(7000));
    throttle(3);  // a frame has passed: the new position is painted
    // No time has passed since the paint at 3, so 4 and 99 are set without being painted. The 100
    // that follows comes just as soon but is exempt.
    throttle(4);
    throttle(99);
    throttle(100);  // the end is painted at once
    throttle(100);
    // The last position is already painted, so finish has nothing to add.
    throttle.finish();
    // Every new value was set once, whatever the painting did. The paints came at 0, at 3 after 17
    // ms, and at 100; at 10 ms it was still too soon.
    EXPECT_EQ(set, (std::vector<int>{0, 1, 2, 3, 4, 99, 100}));
    EXPECT_EQ(painted, (std::vector<int>{0, 3, 100}));
}

TEST(ProgressThrottle, FinishPaintsAPositionThatWasNotPaintedYet)
{
    FakeClock clock;
    std::vector<int> painted;
    // Holds what the bar was last set to, so each paint records the position it would have drawn.
    int last = -1;
    window::ProgressThrottle throttle([&](int position) { last = position; },
                                      [&] { painted.push_back(last); },
                                      [&] { return clock.now(); });
    throttle(0);
    // Comes at the same instant as 0, so it is set but its paint is held back. Work that ends
    // short of 100 would leave the bar behind without finish.
    throttle(40);
    throttle.finish();
    // The second call paints nothing, as no position is waiting any more.
    throttle.finish();
    EXPECT_EQ(painted, (std::vector<int>{0, 40}));
}

}  // namespace
