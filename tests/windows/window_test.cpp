/*
 * Tests the program's real windows from outside: runWindow opens the main window on the test's
 * thread while a script on a second thread finds its controls, gives them input and reads back
 * what they show. The scripts store what they see in locals of the test, and the expectations on
 * them run after runWindow has returned, when the script's thread has ended, so no lock is needed.
 * Other tests do without the main window: they check how escaped exceptions are reported and what
 * the program's resources and manifest hold, and one runs a copy of this program under another
 * name.
 */
#include <shlobj.h>
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "platform/win32.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/strings.h"
#include "support.h"
#include "window/dialog_template_ex.h"
#include "window/win32/packer_dlg.h"
#include "window/win32/template_dialog.h"

namespace {

using platform::win32::narrow;

namespace fs = std::filesystem;
using namespace std::string_literals;

// Set for a copy of this program run under another name: the name its captions must read.
constexpr const wchar_t* kAppNameVariable = L"QUORVANE_TEST_APP_NAME";

// The test program's own name captions the boxes its windows show.
std::wstring expectedAppName()
{
    // The call returns 0 when the variable is not set and the size it needs when the buffer is too
    // small. Both cases fall back to the program's usual name.
    wchar_t name[64] = {};
    const DWORD length = GetEnvironmentVariableW(kAppNameVariable, name, 64);
    return length > 0 && length < 64 ? name : L"window_tests_win32";
}

// Read once, before any test runs, so setting the variable later affects only programs started
// from here.
const std::wstring kAppName = expectedAppName();

std::vector<std::uint8_t> fileBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // expected bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Byte i is seed + i, wrapping at 256, so that each file's bytes show where they came from and
// whether they moved.
void writeFile(const fs::path& path, std::size_t size, std::uint8_t seed)
{
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before any
    // window reads the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// Reads the first column only, since iSubItem stays 0. The messages are sent, so each answer comes
// from the window's own thread before the next row is asked for.
std::vector<std::wstring> listTexts(HWND list)
{
    std::vector<std::wstring> texts;
    const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(text);
    }
    return texts;
}

// The image of index.htm (100 bytes from 0x41) and logo.gif (200 bytes from 0x80), as the
// window's Make Image writes it.
std::vector<std::uint8_t> twoFilesImage()
{
    // The beginning of the image as literal bytes. What it does not cover of the 320 bytes keeps
    // the 0x20 with which the vector is filled.
    constexpr std::uint8_t kHeader[] = {
        0x00, 0x00, 0x02, 0x6C,  // 620 bytes of image follow
        0x02, 0x00, 0x00, 0x00, 0x6C, 0x02, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
        0x20, 0x20, 0x20, 0x20, 0x20, 0x40, 0x01, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 'i',  'n',
        'd',  'e',  'x',  '.',  'h',  't',  'm',  0x00, 0x20, 0x20, 0xA4, 0x01, 0x00, 0x00, 0xC8,
        0x00, 0x00, 0x00, 'l',  'o',  'g',  'o',  '.',  'g',  'i',  'f',  0x00, 0x20, 0x20, 0x20,
    };
    // The prefix and the 320 bytes of header and directory, then the two files' bytes.
    std::vector<std::uint8_t> expected(4 + 320 + 100 + 200, 0x20);
    std::copy(std::begin(kHeader), std::end(kHeader), expected.begin());
    // The first file follows the 4-byte prefix and the 320 bytes, from offset 324 on.
    for (int i = 0; i < 100; ++i)
        expected[4 + 320 + i] = static_cast<std::uint8_t>(0x41 + i);
    // The second file starts where the first ends, at 424. The cast wraps as writeFile does: byte
    // 199 is 0x80 + 199 = 327, stored as 0x47.
    for (int i = 0; i < 200; ++i)
        expected[4 + 320 + 100 + i] = static_cast<std::uint8_t>(0x80 + i);
    return expected;
}

HICON systemIcon(LPCWSTR id)
{
    // With no module given, the icon is the system's shared one. The same id gives the same
    // handle, so the tests can compare handles, and nobody has to destroy it.
    return LoadIconW(nullptr, id);
}

// Each test runs in a fresh folder of its own, which is also the current directory.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps programs running at the same time apart, and the tick count does so
        // for the tests of one run.
        m_folder = fs::path(temp) / (L"quorvane-window-" + std::to_wstring(GetCurrentProcessId()) +
                                     L"-" + std::to_wstring(GetTickCount64()));
        fs::create_directories(m_folder);
        fs::create_directories(m_folder / L"other");
        // A test that picks no folder would otherwise have the window work in whatever folder the
        // program was started from.
        SetCurrentDirectoryW(m_folder.c_str());
    }

    void TearDown() override
    {
        // Every wait that timed out in the script becomes a failure here, even if the test's own
        // expectations happened to hold.
        for (const std::wstring& problem : driver::takeProblems())
            ADD_FAILURE() << narrow(problem);
        // Windows does not remove a folder that is a process's current directory, so the process
        // moves out first.
        SetCurrentDirectoryW(fs::temp_directory_path().c_str());
        std::error_code ignored;
        // A folder that cannot be removed does not fail the test.
        fs::remove_all(m_folder, ignored);
    }

    // Runs the main window while `script` drives it; returns how the window ended.
    INT_PTR runWindow(const std::function<void(HWND)>& script)
    {
        // A new window object for every run, so no list or text carries over from an earlier one.
        CPackerDlg dlg;
        return driver::driven([&] { return dlg.doModal(); },
                              [&] {
                                  // When the window does not come, the script is left out. The
                                  // timeout is on record for TearDown, and the locals keep their
                                  // starting values for the expectations to fail on.
                                  HWND window = driver::waitForWindow(L"#32770", L"Quorvane");
                                  if (window)
                                      script(window);
                              });
    }

    fs::path m_folder;
};

TEST_F(WindowTest, OpensCentredWithAnEmptyListUnderOneHeadingAndTheAboutEntryLast)
{
    RECT listClient{}, column{}, window{}, work{};
    int columns = 0, sizeColumn = 0;
    wchar_t heading[64] = {};
    // Starts at a value the bar does not show, so that a position never read cannot pass for 0.
    LRESULT position = -1;
    std::wstring lastMenuText;
    UINT lastMenuId = 0, separatorType = 0;
    int itemCount = -1;
    HWND focus = nullptr, exitButton = nullptr;
    HICON dragIcon = nullptr, bigIcon = nullptr;
    // In dialog units: the list's corner in one rectangle and its size in the other. MapDialogRect
    // turns both into pixels with the dialog's own font.
    RECT expectedList{7, 7, 0, 0}, expectedSize{0, 0, 171, 120}, list{};
    const INT_PTR result = runWindow([&](HWND dlg) {
        HWND fileList = GetDlgItem(dlg, res::IDC_FILE_LIST);
        GetClientRect(fileList, &listClient);
        HWND header = reinterpret_cast<HWND>(SendMessageW(fileList, LVM_GETHEADER, 0, 0));
        columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = heading;
        col.cchTextMax = 64;
        SendMessageW(fileList, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
        // The rectangle only serves as a place for the width, which is added to that of the second
        // column below.
        column.right = col.cx;
        sizeColumn = static_cast<int>(SendMessageW(fileList, LVM_GETCOLUMNWIDTH, 1, 0));
        itemCount = static_cast<int>(SendMessageW(fileList, LVM_GETITEMCOUNT, 0, 0));
        position = SendMessageW(GetDlgItem(dlg, res::IDC_PROGRESS), PBM_GETPOS, 0, 0);

        HMENU menu = GetSystemMenu(dlg, FALSE);
        const int items = GetMenuItemCount(menu);
        wchar_t text[64] = {};
        // Entries count from 0, so the last is items - 1, and the separator before it is items -
        // 2.
        GetMenuStringW(menu, static_cast<UINT>(items - 1), text, 64, MF_BYPOSITION);
        lastMenuText = text;
        lastMenuId = GetMenuItemID(menu, items - 1);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(items - 2), TRUE, &info);
        separatorType = info.fType;

        focus = driver::focusOf(dlg);
        exitButton = GetDlgItem(dlg, IDOK);
        dragIcon = reinterpret_cast<HICON>(SendMessageW(dlg, WM_QUERYDRAGICON, 0, 0));
        bigIcon = reinterpret_cast<HICON>(SendMessageW(dlg, WM_GETICON, ICON_BIG, 0));

        MapDialogRect(dlg, &expectedList);
        MapDialogRect(dlg, &expectedSize);
        GetWindowRect(fileList, &list);
        // A RECT is handled as two points, and both corners go from screen to client coordinates,
        // the system that the template's rectangle uses.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&list), 2);
        GetWindowRect(dlg, &window);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Enter right after the start presses "Exit".
        driver::pressKey(dlg, VK_RETURN);
    });

    // The Enter posted at the end of the script has pressed the button that had the focus.
    EXPECT_EQ(result, IDOK);
    // "Selected Files" and "Size", together as wide as the list.
    EXPECT_EQ(columns, 2);
    EXPECT_STREQ(heading, L"Selected Files");
    EXPECT_EQ(column.right + sizeColumn, listClient.right - listClient.left);
    EXPECT_EQ(itemCount, 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(lastMenuText, L"&About Quorvane...");
    // The system uses the low four bits of a system command itself, so an entry of one's own needs
    // an id with those bits clear, as 0x0010 has.
    EXPECT_EQ(lastMenuId, 0x0010u);
    EXPECT_TRUE(separatorType & MFT_SEPARATOR);
    EXPECT_EQ(focus, exitButton);
    EXPECT_NE(bigIcon, nullptr);
    EXPECT_EQ(dragIcon, bigIcon);
    // The list's frame is the template's rectangle, converted with the dialog font.
    EXPECT_EQ(list.left, expectedList.left);
    EXPECT_EQ(list.top, expectedList.top);
    EXPECT_EQ(list.right - list.left, expectedSize.right);
    EXPECT_EQ(list.bottom - list.top, expectedSize.bottom);
    // left + right is twice the centre, which avoids halves. A window 301 wide in an area 1000
    // wide can only start at 349 or 350, giving 999 or 1001 against 1000, so a difference of 1 is
    // allowed.
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
}

// --- the list a user fixes: the budget line, Delete, drops

std::wstring controlText(HWND dlg, int id)
{
    // The buffer starts zeroed, so a control that is missing or empty gives an empty string. A
    // text longer than 511 characters would be cut.
    wchar_t text[512] = {};
    GetDlgItemTextW(dlg, id, text, 512);
    return text;
}

// An HDROP as the shell hands one to the window a file is dropped on: the paths, each ended by
// a zero and the list by another.
HDROP makeDrop(const std::vector<std::wstring>& paths)
{
    // The paths "a" and "b" become a, zero, b, zero, zero: five characters, so ten bytes after the
    // DROPFILES structure.
    std::wstring names;
    for (const std::wstring& path : paths)
        names += path + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives movable, zeroed memory, so the fields of DROPFILES that are not set below are 0.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the names, which follow the structure directly.
    // fWide says that they are UTF-16.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The block is not freed here: whoever handles WM_DROPFILES ends it with DragFinish, so each
    // drop can be posted once only.
    return static_cast<HDROP>(memory);
}

TEST_F(WindowTest, TheBudgetLineIsATextUnderTheBarThatTabSkips)
{
    std::wstring text;
    LONG style = 0;
    RECT bar{}, line{};
    runWindow([&](HWND dlg) {
        HWND budget = GetDlgItem(dlg, res::IDC_BUDGET);
        text = controlText(dlg, res::IDC_BUDGET);
        style = GetWindowLongW(budget, GWL_STYLE);
        GetWindowRect(GetDlgItem(dlg, res::IDC_PROGRESS), &bar);
        GetWindowRect(budget, &line);
        driver::click(dlg, IDOK);
    });
    // An empty list already takes 320 bytes, which leaves 131,072 - 320 = 130,752.
    EXPECT_EQ(text, L"0 of 15 files \u00B7 320 of 131,072 bytes \u00B7 130,752 left");
    EXPECT_FALSE(style & WS_TABSTOP);
    // Screen coordinates grow downwards, so a greater top means the line lies below the bar.
    EXPECT_GT(line.top, bar.bottom);
    EXPECT_EQ(line.left, bar.left);
    EXPECT_EQ(line.right, bar.right);
}

TEST_F(WindowTest, DeleteThenMakeImageWritesTheRemainingFiles)
{
    writeFile(m_folder / L"other" / L"index.htm", 100, 0x41);
    writeFile(m_folder / L"other" / L"typo.htm", 50, 0x10);
    writeFile(m_folder / L"other" / L"logo.gif", 200, 0x80);
    std::vector<std::wstring> listed;
    std::wstring before, after;
    driver::MessageBoxSeen box;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        // Two entries: the folder makes the dialog go there, the quoted names then pick all three
        // files at once and close it.
        driver::pickInFileDialog(
            dlg, {(m_folder / L"other").wstring(), L"\"index.htm\" \"typo.htm\" \"logo.gif\""});
        before = controlText(dlg, res::IDC_BUDGET);
        HWND list = GetDlgItem(dlg, res::IDC_FILE_LIST);
        // Posted, so that the dialog moves the focus on its own thread and updates its default
        // button. TRUE says that the first parameter is a window handle.
        PostMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        // The post takes effect later, and the Delete key goes to whatever has the focus, so the
        // script waits up to 500 times 10 ms for the list.
        for (int i = 0; i < 500 && driver::focusOf(dlg) != list; ++i)
            Sleep(10);
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Row 1 is typo.htm, the middle one of the three.
        SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
        driver::pressKey(dlg, VK_DELETE);
        // The key is posted too. Reading the list before the row is gone would give the old three
        // names.
        for (int i = 0; i < 500 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 2; ++i)
            Sleep(10);
        listed = listTexts(list);
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        box = driver::answerMessageBox();
        after = controlText(dlg, res::IDC_BUDGET);
        driver::click(dlg, IDOK);
    });
    // 320 + 100 + 50 + 200 = 670 bytes, and 131,072 - 670 = 130,402 left.
    EXPECT_EQ(before, L"3 of 15 files \u00B7 670 of 131,072 bytes \u00B7 130,402 left");
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"/index.htm", L"/logo.gif"}));
    EXPECT_EQ(box.text, L"Complete");
    // The same bytes as if typo.htm had never been listed: the removed file leaves no gap in the
    // image.
    EXPECT_EQ(fileBytes(m_folder / L"other" / L"a.bin"), twoFilesImage());
    // After a build the line shows the result instead of the budget. The 624 bytes are the 620 of
    // the image and the 4 of its prefix.
    EXPECT_EQ(after, L"Wrote " + (m_folder / L"other" / L"a.bin").wstring() + L", 624 bytes");
}

TEST_F(WindowTest, TheListsContextMenuActsOnTheSelectionAndListsAreSavedAndOpened)
{
    writeFile(m_folder / L"other" / L"index.htm", 100, 0x41);
    writeFile(m_folder / L"other" / L"logo.gif", 200, 0x80);
    const std::wstring list = (m_folder / L"other" / L"web.txt").wstring();
    std::vector<std::wstring> menu, moved, cleared, opened;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg,
                                 {(m_folder / L"other").wstring(), L"\"index.htm\" \"logo.gif\""});
        HWND fileList = GetDlgItem(dlg, res::IDC_FILE_LIST);
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        // The menu acts on the selection, so the first row, index.htm, is selected before the menu
        // is asked for.
        SendMessageW(fileList, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        // Shift+F10 on the list: the menu at the current row.
        PostMessageW(dlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(fileList), -1);
        // Reads the entries, then presses the access key of "Move &Down", so the menu is checked
        // and used in one go.
        menu = driver::readPopupMenu(L'd');
        // Waits until the move has reached the list. front() needs at least one row, which holds
        // here because moving removes none.
        for (int i = 0; i < 500 && listTexts(fileList).front() != L"/logo.gif"; ++i)
            Sleep(10);
        moved = listTexts(fileList);
        // The remaining commands are posted directly, without the menu, which has been read
        // already.
        PostMessageW(dlg, WM_COMMAND, res::IDM_SAVE_LIST, 0);
        driver::nameInFileDialog(dlg, L"Save As", list);
        PostMessageW(dlg, WM_COMMAND, res::IDM_CLEAR_LIST, 0);
        // The list must be seen empty before the file is opened, or the two rows found later could
        // still be the old ones.
        for (int i = 0; i < 500 && SendMessageW(fileList, LVM_GETITEMCOUNT, 0, 0) != 0; ++i)
            Sleep(10);
        cleared = listTexts(fileList);
        PostMessageW(dlg, WM_COMMAND, res::IDM_OPEN_LIST, 0);
        driver::nameInFileDialog(dlg, L"Open", list);
        for (int i = 0; i < 500 && SendMessageW(fileList, LVM_GETITEMCOUNT, 0, 0) != 2; ++i)
            Sleep(10);
        opened = listTexts(fileList);
        driver::click(dlg, IDOK);
    });
    // "Move &Up" is off because the selected row is the first; "Move &Down" is on because another
    // row follows.
    EXPECT_EQ(menu, (std::vector<std::wstring>{L"&Remove", L"Move &Up (off)", L"Move &Down",
                                               L"&Clear List", L"&Open List...", L"&Save List...",
                                               L"-", L"&About Quorvane..."}));
    EXPECT_EQ(moved, (std::vector<std::wstring>{L"/logo.gif", L"/index.htm"}));
    const std::vector<std::uint8_t> text = fileBytes(list);
    // One name to a line in the order of the list, after the move, and without the slash that the
    // list shows in front.
    EXPECT_EQ(std::string(text.begin(), text.end()), "logo.gif\nindex.htm\n");
    EXPECT_TRUE(cleared.empty());
    // Opening the saved list restores the same rows in the same order.
    EXPECT_EQ(opened, moved);
}

// Keys as the keyboard sends them, so that the list sees Alt and Ctrl held.
void typeKeys(std::initializer_list<std::pair<WORD, bool>> strokes)
{
    // In each pair the first value is the key and the second is true for its release. A key held
    // down is one whose release comes later in the list, as Alt is around Up.
    std::vector<INPUT> inputs;
    for (const auto& [key, up] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    // One call for all strokes, so that no other input can come between the press of Alt and its
    // release.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(WindowTest, AltUpAndAltDownMoveTheRowAndCtrlASelectsAll)
{
    std::vector<std::wstring> up, down;
    int selected = -1;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        // No files with these names are created: the list takes the names as typed, and this test
        // makes no image that would have to read them.
        driver::pickInFileDialog(
            dlg, {(m_folder / L"other").wstring(), L"\"a.htm\" \"b.htm\" \"c.htm\""});
        HWND list = GetDlgItem(dlg, res::IDC_FILE_LIST);
        // SendInput reaches the foreground window only, unlike the messages posted by the driver's
        // pressKey.
        SetForegroundWindow(dlg);
        PostMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        for (int i = 0; i < 500 && driver::focusOf(dlg) != list; ++i)
            Sleep(10);
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Row 2, the last one, holds c.htm: Alt+Up takes it to row 1, and Alt+Down brings it back.
        SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
        typeKeys({{VK_MENU, false}, {VK_UP, false}, {VK_UP, true}, {VK_MENU, true}});
        // Waits for the new order instead of a fixed time. If it does not come within about 3
        // seconds, the rows are taken as they are and the expectation fails.
        for (int i = 0; i < 300 && listTexts(list)[1] != L"/c.htm"; ++i)
            Sleep(10);
        up = listTexts(list);
        typeKeys({{VK_MENU, false}, {VK_DOWN, false}, {VK_DOWN, true}, {VK_MENU, true}});
        for (int i = 0; i < 300 && listTexts(list)[2] != L"/c.htm"; ++i)
            Sleep(10);
        down = listTexts(list);
        typeKeys({{VK_CONTROL, false}, {'A', false}, {'A', true}, {VK_CONTROL, true}});
        // The selection is read again after each pause until all three rows are in it; the last
        // number read is what the test checks.
        for (int i = 0; i < 300 && selected != 3; ++i) {
            Sleep(10);
            selected = static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
        }
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(up, (std::vector<std::wstring>{L"/a.htm", L"/c.htm", L"/b.htm"}));
    EXPECT_EQ(down, (std::vector<std::wstring>{L"/a.htm", L"/b.htm", L"/c.htm"}));
    EXPECT_EQ(selected, 3);
}

TEST_F(WindowTest, DroppedFilesAreAddedAndAFolderIsLeftOut)
{
    writeFile(m_folder / L"other" / L"index.htm", 100, 0x41);
    writeFile(m_folder / L"logo.gif", 200, 0x80);
    std::vector<std::wstring> listed;
    std::wstring budget;
    runWindow([&](HWND dlg) {
        // Posted as the shell would post it, with a folder between two files. The window takes
        // over the memory behind the handle.
        PostMessageW(dlg, WM_DROPFILES,
                     reinterpret_cast<WPARAM>(makeDrop(
                         {(m_folder / L"other" / L"index.htm").wstring(),
                          (m_folder / L"other").wstring(), (m_folder / L"logo.gif").wstring()})),
                     0);
        HWND list = GetDlgItem(dlg, res::IDC_FILE_LIST);
        // Two rows are the end state, because the folder adds none.
        for (int i = 0; i < 500 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 2; ++i)
            Sleep(10);
        listed = listTexts(list);
        budget = controlText(dlg, res::IDC_BUDGET);
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"/index.htm", L"/logo.gif"}));
    // The folder is counted and named while the files on both sides of it are still added. The
    // message takes the place of the usual budget text.
    EXPECT_EQ(budget, L"Left out 1 of 3 dropped, not regular files: other");
}

TEST_F(WindowTest, TheBudgetLineNamesAReferenceThePagesWouldMiss)
{
    // The stream is closed at the end of the statement, so the page is complete on disk before the
    // window reads it.
    std::ofstream(m_folder / L"page.htm", std::ios::binary) << "<img src=\"Logo.gif\">";
    std::ofstream(m_folder / L"logo.gif", std::ios::binary) << "GIF";
    std::wstring budget;
    runWindow([&](HWND dlg) {
        PostMessageW(dlg, WM_DROPFILES,
                     reinterpret_cast<WPARAM>(makeDrop(
                         {(m_folder / L"page.htm").wstring(), (m_folder / L"logo.gif").wstring()})),
                     0);
        HWND list = GetDlgItem(dlg, res::IDC_FILE_LIST);
        for (int i = 0; i < 500 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 2; ++i)
            Sleep(10);
        budget = controlText(dlg, res::IDC_BUDGET);
        driver::click(dlg, IDOK);
    });
    // The page asks for Logo.gif and the list has logo.gif. Case counts, although the Windows file
    // system itself would find the file.
    EXPECT_EQ(budget, L"1 reference would not be found: page.htm:1 \"Logo.gif\"");
}

TEST_F(WindowTest, ShowsTheTemplatesFontOrTheUiFontInItsPlaceAtThePointSizeTheTemplateNames)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const std::wstring uiFace = metrics.lfMessageFont.lfFaceName;
    // A face that is not installed gives way to the face of the system's message font.
    EXPECT_EQ(window::dialogFontFace({"No Such Face Anywhere", 8, 0, false}), uiFace);
    const std::string uiFaceUtf8 = narrow(uiFace);
    // Asking for the message font's own face gives that face back, so the replacement is itself a
    // valid request.
    EXPECT_EQ(window::dialogFontFace({uiFaceUtf8, 8, 0, false}), uiFace);

    LOGFONTW shown{};
    int pixelsPerInch = 0;
    runWindow([&](HWND dlg) {
        // The font still belongs to the dialog: only its description is copied out, and the handle
        // is not deleted.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0)), sizeof shown,
                   &shown);
        HDC dc = GetDC(dlg);
        pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(dlg, dc);
        driver::click(dlg, IDOK);
    });
    // The templates ask for 8-point MS Sans Serif.
    EXPECT_EQ(std::wstring(shown.lfFaceName),
              window::dialogFontFace({"MS Sans Serif", 8, 0, false}));
    // A negative height measures the characters without the leading. At 96 pixels to the inch, 8
    // points are 8 * 96 / 72 = 10.67, rounded to 11, so the height is -11.
    EXPECT_EQ(shown.lfHeight, -MulDiv(8, pixelsPerInch, 72));
}

// One way to close the window and the result that doModal must return for it. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct EndCase {
    const char* name;
    std::function<void(HWND)> end;
    INT_PTR result;
};

// Takes the folder and runWindow from WindowTest and adds the parameter to them.
class WindowEndTest : public WindowTest, public testing::WithParamInterface<EndCase> {};

TEST_P(WindowEndTest, EndsTheWindow)
{
    EXPECT_EQ(runWindow(GetParam().end), GetParam().result);
}

// Exit and Enter end the window with IDOK, Esc and the close box with IDCANCEL.
INSTANTIATE_TEST_SUITE_P(
    Ways, WindowEndTest,
    testing::Values(EndCase{"ExitClicked", [](HWND dlg) { driver::click(dlg, IDOK); }, IDOK},
                    EndCase{"Enter", [](HWND dlg) { driver::pressKey(dlg, VK_RETURN); }, IDOK},
                    EndCase{"Esc", [](HWND dlg) { driver::pressKey(dlg, VK_ESCAPE); }, IDCANCEL},
                    EndCase{"CloseBox",
                            [](HWND dlg) { PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); },
                            IDCANCEL}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The focus carries the default push button with it, however it moves: a button clicked keeps
// it, so Enter presses that button again; the list gives it back to Exit.
TEST_F(WindowTest, EnterPressesTheButtonThatHasTheFocus)
{
    // Polls for up to 500 times 10 ms, then asks once more, so the answer is the state at the end
    // and not merely that the loop stopped.
    const auto focusReaches = [](HWND dlg, HWND control) {
        for (int i = 0; i < 500 && driver::focusOf(dlg) != control; ++i)
            Sleep(10);
        return driver::focusOf(dlg) == control;
    };
    // The low word is the id of the default button; the high word only says that there is one.
    const auto defaultId = [](HWND dlg) { return LOWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0)); };
    driver::MessageBoxSeen clicked, entered;
    WORD afterClick = 0, afterTab = 0, onList = 0;
    bool focusFollowed = true;
    const INT_PTR result = runWindow([&](HWND dlg) {
        const HWND makeImage = GetDlgItem(dlg, res::IDC_MAKE_IMAGE);
        // The list is empty, so Make Image has something to say. Which text it is does not matter
        // here, only that Enter brings up the same one.
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        clicked = driver::answerMessageBox();
        // The message box takes the focus away and gives it back as it closes, so the default
        // button is read only after the focus has returned.
        focusFollowed &= focusReaches(dlg, makeImage);
        afterClick = defaultId(dlg);
        driver::pressKey(dlg, VK_RETURN);
        entered = driver::answerMessageBox();
        focusFollowed &= focusReaches(dlg, makeImage);

        const HWND addFiles = GetDlgItem(dlg, res::IDC_ADD_FILES);
        // Moves the focus as the Tab key would, without a click that would open the file dialog.
        PostMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(addFiles), TRUE);
        focusFollowed &= focusReaches(dlg, addFiles);
        afterTab = defaultId(dlg);
        const HWND list = GetDlgItem(dlg, res::IDC_FILE_LIST);
        PostMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        focusFollowed &= focusReaches(dlg, list);
        onList = defaultId(dlg);
        // The list is no push button, so Enter goes to the default button, Exit, and ends the
        // window with IDOK.
        driver::pressKey(dlg, VK_RETURN);
    });
    EXPECT_TRUE(focusFollowed);
    EXPECT_EQ(afterClick, res::IDC_MAKE_IMAGE);
    EXPECT_FALSE(clicked.text.empty());
    EXPECT_EQ(entered.text, clicked.text);
    EXPECT_EQ(afterTab, res::IDC_ADD_FILES);
    EXPECT_EQ(onList, IDOK);
    EXPECT_EQ(result, IDOK);
}

TEST_F(WindowTest, AddFilesListsTypedNamesAndMakeImageWritesTheImage)
{
    writeFile(m_folder / L"other" / L"index.htm", 100, 0x41);
    writeFile(m_folder / L"other" / L"logo.gif", 200, 0x80);
    std::vector<std::wstring> listed;
    wchar_t current[MAX_PATH] = {};
    driver::MessageBoxSeen box;
    LRESULT position = -1;
    HWND window = nullptr;
    runWindow([&](HWND dlg) {
        window = dlg;
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg,
                                 {(m_folder / L"other").wstring(), L"\"index.htm\" \"logo.gif\""});
        listed = listTexts(GetDlgItem(dlg, res::IDC_FILE_LIST));
        // The current directory belongs to the whole process, so the script's thread sees the
        // folder that the file dialog left behind.
        GetCurrentDirectoryW(MAX_PATH, current);
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        box = driver::answerMessageBox();
        // Read after the box has been answered, so it shows where the bar stays once the image is
        // written.
        position = SendMessageW(GetDlgItem(dlg, res::IDC_PROGRESS), PBM_GETPOS, 0, 0);
        // Time to take the README's screenshot of the window as a build leaves it.
        if (const char* pause = std::getenv("QUORVANE_SCREENSHOT_PAUSE_MS"))
            Sleep(static_cast<DWORD>(std::atoi(pause)));
        driver::click(dlg, IDOK);
    });

    EXPECT_EQ(listed, (std::vector<std::wstring>{L"/index.htm", L"/logo.gif"}));
    // Make Image writes a.bin to this folder, which is why the image is looked for in "other"
    // below.
    EXPECT_EQ(fs::path(current), m_folder / L"other");
    EXPECT_EQ(box.text, L"Complete");
    EXPECT_EQ(box.caption, kAppName);
    EXPECT_EQ(box.icon, systemIcon(IDI_EXCLAMATION));
    EXPECT_EQ(box.owner, window);
    // A finished image leaves the bar full; the refusals further down leave it at 0.
    EXPECT_EQ(position, 100);

    EXPECT_EQ(fileBytes(m_folder / L"other" / L"a.bin"), twoFilesImage());
}

TEST_F(WindowTest, ASelectionManyTimesLongerThanTheFirstResultBufferIsListedWhole)
{
    // Folder and names together take several times the MAX_PATH characters the picker starts
    // with, more than any fixed step of growth past it would give.
    const fs::path folder =
        m_folder / L"a folder whose name alone takes up a good part of the room";
    fs::create_directories(folder);
    std::wstring typed;
    std::vector<std::wstring> expected;
    // Sixty names from page-100.htm to page-159.htm. The three-digit numbers give every name the
    // same 12 characters.
    for (int i = 100; i < 160; ++i) {
        const std::wstring name = L"page-" + std::to_wstring(i) + L".htm";
        writeFile(folder / name, 3, static_cast<std::uint8_t>(i));
        typed += L"\"" + name + L"\" ";
        expected.push_back(L"/" + name);
    }
    // Each name needs 12 characters and a separator: 60 * 13 = 780, exactly 3 * 260, so the
    // folder's own length takes the sum over it. If this did not hold, the test would prove
    // nothing.
    ASSERT_GT(folder.wstring().size() + 60 * (12 + 1), std::size_t{3 * MAX_PATH});
    std::vector<std::wstring> listed;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg, {folder.wstring(), typed});
        listed = listTexts(GetDlgItem(dlg, res::IDC_FILE_LIST));
        driver::click(dlg, IDOK);
    });
    // All sixty are listed although an image takes only fifteen: the number is refused when the
    // image is made, not when files are added.
    EXPECT_EQ(listed, expected);
}

TEST_F(WindowTest, FilesPickedInTheDialogsListAreListedAsTheDialogNamesThem)
{
    for (const wchar_t* name : {L"alpha.htm", L"beta.gif", L"gamma.css", L"delta.js"})
        writeFile(m_folder / L"other" / name, 3, 0);
    std::wstring shown;
    std::vector<std::wstring> listed;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        // Selects rows in the dialog's list instead of typing names, and keeps the name box's text
        // to compare with.
        shown = driver::pickInFileList(dlg, (m_folder / L"other").wstring(),
                                       {L"gamma.css", L"alpha.htm", L"delta.js"});
        listed = listTexts(GetDlgItem(dlg, res::IDC_FILE_LIST));
        driver::click(dlg, IDOK);
    });
    // The dialog decides the order of a selection made in its list; the window keeps it.
    std::vector<std::wstring> named;
    // Takes the names out of the quotes, one pair at a time. In "a" "b" the first pair is at 0 and
    // 2, which gives a, and the search goes on from 3 to find the next quote at 4.
    for (std::size_t open = shown.find(L'"'); open != std::wstring::npos;) {
        const std::size_t close = shown.find(L'"', open + 1);
        named.push_back(L"/" + shown.substr(open + 1, close - open - 1));
        open = shown.find(L'"', close + 1);
    }
    // The window must keep the order in which the dialog named the files, whatever that order is.
    EXPECT_EQ(listed, named) << narrow(shown);
    // Sorted only now, after the order has been compared, to check that the three picked files are
    // the ones named.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::wstring>{L"/alpha.htm", L"/delta.js", L"/gamma.css"}));
}

TEST_F(WindowTest, FilesPickedInTwoFoldersAreEachReadWhereTheyWerePicked)
{
    writeFile(m_folder / L"index.htm", 10, 0x01);
    writeFile(m_folder / L"other" / L"logo.gif", 20, 0x30);
    // A decoy of the first name where the second was picked.
    writeFile(m_folder / L"other" / L"index.htm", 99, 0x70);
    driver::MessageBoxSeen box;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg, {m_folder.wstring(), L"index.htm"});
        driver::click(dlg, res::IDC_ADD_FILES);
        // The second pick changes the current directory to "other", which is also where the image
        // ends up.
        driver::pickInFileDialog(dlg, {(m_folder / L"other").wstring(), L"logo.gif"});
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        box = driver::answerMessageBox();
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(box.text, L"Complete");
    const std::vector<std::uint8_t> image = fileBytes(m_folder / L"other" / L"a.bin");
    // 4 + 320 + 10 + 20 = 354 bytes. With the decoy it would be 443. The assertion also keeps the
    // indexing below within the vector.
    ASSERT_EQ(image.size(), 4u + 320 + 30);
    EXPECT_EQ(image[4 + 320], 0x01);
    // The last byte of index.htm, 0x01 + 9 = 0x0A; the next one is the first byte of logo.gif.
    EXPECT_EQ(image[4 + 320 + 9], 0x0A);
    EXPECT_EQ(image[4 + 320 + 10], 0x30);
}

// prepare creates the files that the case needs in the test's folder and returns what goes into
// the dialog's name box.
struct RefusalCase {
    const char* name;
    std::function<std::wstring(const fs::path& folder)> prepare;  // returns what is typed
    const wchar_t* message;
};

class WindowRefusalTest : public WindowTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WindowRefusalTest, RefusesWithItsMessageAndWritesNothing)
{
    // Runs before the window opens, so the files exist when the dialog is given their names.
    const std::wstring typed = GetParam().prepare(m_folder);
    driver::MessageBoxSeen box;
    LRESULT position = -1;
    runWindow([&](HWND dlg) {
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg, {m_folder.wstring(), typed});
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        box = driver::answerMessageBox();
        position = SendMessageW(GetDlgItem(dlg, res::IDC_PROGRESS), PBM_GETPOS, 0, 0);
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(box.text, GetParam().message);
    EXPECT_EQ(box.icon, systemIcon(IDI_EXCLAMATION));
    EXPECT_EQ(box.caption, kAppName);
    // A refusal leaves the bar at its start and no file behind, not even an empty one.
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(fs::exists(m_folder / L"a.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WindowRefusalTest,
    testing::Values(RefusalCase{"SixteenFiles",
                                [](const fs::path&) {
                                    // None of the sixteen files exists, yet the message is about
                                    // their number, so that is checked before a missing file is
                                    // reported.
                                    std::wstring typed;
                                    for (int i = 1; i <= 16; ++i)
                                        typed += L"\"f" + std::to_wstring(i) + L".htm\" ";
                                    return typed;
                                },
                                L"Too many files."},
                    RefusalCase{"TooBig",
                                [](const fs::path& folder) {
                                    // 131,072 - 320 = 130,752 bytes would just fit; this file has
                                    // one more.
                                    writeFile(folder / L"big.bin", 131072 - 320 + 1, 0);
                                    return std::wstring(L"big.bin");
                                },
                                L"There is too big file."},
                    RefusalCase{"NameOfThirteenBytes",
                                [](const fs::path& folder) {
                                    // Eight letters, a dot and four more characters make 13, one
                                    // more than the 12 of page-100.htm.
                                    writeFile(folder / L"thirteen.htm1", 5, 0);
                                    return std::wstring(L"thirteen.htm1");
                                },
                                L"There is too long file name."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ASourceHeldOpenElsewhereIsReportedWithTheStopIconAndTheWindowStaysUsable)
{
    writeFile(m_folder / L"index.htm", 10, 0);
    // A share mode of 0 lets nobody else open the file while this handle is open, not even to read
    // it, so the window meets a sharing violation.
    HANDLE held = CreateFileW((m_folder / L"index.htm").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    driver::MessageBoxSeen box;
    HWND window = nullptr;
    const INT_PTR result = runWindow([&](HWND dlg) {
        window = dlg;
        driver::click(dlg, res::IDC_ADD_FILES);
        driver::pickInFileDialog(dlg, {m_folder.wstring(), L"index.htm"});
        driver::click(dlg, res::IDC_MAKE_IMAGE);
        box = driver::answerMessageBox();
        driver::click(dlg, IDOK);
    });
    // Held until the window has ended, so that every read by the window fails, and closed before
    // TearDown removes the folder.
    CloseHandle(held);
    const std::wstring start = L"A sharing violation occurred while accessing ";
    // Only the beginning and the end are compared, because the path between them may be spelled
    // differently from the test's own.
    EXPECT_EQ(box.text.substr(0, start.size()), start) << narrow(box.text);
    EXPECT_TRUE(box.text.ends_with(L"index.htm.")) << narrow(box.text);
    // A file that fails gets the stop icon, whereas the window's own refusals have the exclamation
    // mark.
    EXPECT_EQ(box.icon, systemIcon(IDI_HAND));
    EXPECT_EQ(box.caption, kAppName);
    EXPECT_EQ(box.owner, window);
    // IDOK comes from the Exit click after the message, so the failure did not end the window.
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(fs::exists(m_folder / L"a.bin"));
}

TEST_F(WindowTest, TheSystemMenuOpensTheAboutBoxCentredOverTheWindow)
{
    std::wstring version, owner;
    HWND aboutOwner = nullptr, window = nullptr;
    HICON aboutIcon = nullptr;
    RECT main{}, about{};
    runWindow([&](HWND dlg) {
        window = dlg;
        // The low four bits are the platform's; the command is compared without them.
        PostMessageW(dlg, WM_SYSCOMMAND, 0x0010 | 0x3, 0);
        // Looking for the owner as well makes sure that the box belongs to this window.
        HWND box = driver::waitForWindow(L"#32770", L"About Quorvane", dlg);
        if (!box)
            return;
        aboutOwner = GetWindow(box, GW_OWNER);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // Tells the icon from the texts by the static control's type. Of the texts, the one
            // that begins with the program's name is the version line.
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                aboutIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            else if (driver::windowText(child).starts_with(L"Quorvane"))
                version = driver::windowText(child);
        }
        GetWindowRect(dlg, &main);
        GetWindowRect(box, &about);
        // Closed with Enter before Exit is clicked, because the main window is disabled while the
        // box is open.
        driver::pressKey(box, VK_RETURN);
        driver::waitUntilClosed(box);
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(version, L"Quorvane Version 1.0");
    EXPECT_EQ(aboutOwner, window);
    EXPECT_NE(aboutIcon, nullptr);
    // Doubled centres again, within the one unit that odd widths leave.
    EXPECT_LE(std::abs((main.left + main.right) - (about.left + about.right)), 1);
    EXPECT_LE(std::abs((main.top + main.bottom) - (about.top + about.bottom)), 1);
}

// The name a screen reader gets for `control`, asked as a screen reader asks, from another
// thread than the window's.
// What a screen reader reads for `control`: its name, or with `description` its description.
std::wstring accessibleText(HWND control, bool description = false)
{
    IAccessible* accessible = nullptr;
    // The text returned on failure matches no expected name, so the test fails and shows the
    // reason.
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible, reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    // Asks for the control itself and not for one of its children, such as a row of the list.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::wstring result;
    const HRESULT got = description ? accessible->get_accDescription(self, &text)
                                    : accessible->get_accName(self, &text);
    // A call can succeed and still hand out no text, so the pointer is checked as well.
    if (SUCCEEDED(got) && text)
        result = text;
    // The text belongs to the caller and is freed after it has been copied; freeing a null one
    // does nothing.
    SysFreeString(text);
    accessible->Release();
    return result;
}

std::wstring accessibleName(HWND control)
{
    return accessibleText(control);
}

// Whether this system keeps the names that programs give their controls.
bool systemKeepsControlNames()
{
    // Tries it on a small window that is never shown. The calling thread must have initialised
    // COM, otherwise the service is not created and the answer is false.
    HWND probe =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    IAccPropServices* services = nullptr;
    bool kept = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        kept = SUCCEEDED(services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT),
                                                  CHILDID_SELF, PROPID_ACC_NAME,
                                                  const_cast<LPWSTR>(L"probe")));
        // The name is taken back while the window still exists, because the service keeps it by
        // window handle.
        services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 &PROPID_ACC_NAME, 1);
        services->Release();
    }
    DestroyWindow(probe);
    return kept;
}

TEST_F(WindowTest, TheListTheBarTheBudgetLineAndTheAboutBoxsIconHaveAccessibleNames)
{
    // COM is set up for each thread separately: here for the probe on the test's thread, and again
    // inside the script for its own.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool kept = systemKeepsControlNames();
    CoUninitialize();
    if (!kept)
        GTEST_SKIP() << "this system keeps no names given to controls: wine 8's oleacc does not "
                        "implement IAccPropServices::SetHwndPropStr";
    std::wstring list, bar, icon, budget, budgetSays;
    runWindow([&](HWND dlg) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        list = accessibleName(GetDlgItem(dlg, res::IDC_FILE_LIST));
        bar = accessibleName(GetDlgItem(dlg, res::IDC_PROGRESS));
        budget = accessibleName(GetDlgItem(dlg, res::IDC_BUDGET));
        budgetSays = accessibleText(GetDlgItem(dlg, res::IDC_BUDGET), true);
        PostMessageW(dlg, WM_SYSCOMMAND, res::IDM_ABOUT, 0);
        // If the box does not come, the block is skipped, and the script still releases COM and
        // closes the window.
        if (HWND box = driver::waitForWindow(L"#32770", L"About Quorvane", dlg)) {
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    icon = accessibleName(child);
            }
            driver::pressKey(box, VK_RETURN);
            driver::waitUntilClosed(box);
        }
        CoUninitialize();
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(list, L"Selected Files");
    EXPECT_EQ(bar, L"Progress");
    EXPECT_EQ(icon, L"Quorvane");
    EXPECT_EQ(budget, L"Budget");
    // The name says what the line is, the description what it says now, so a screen reader can
    // read out both.
    EXPECT_EQ(budgetSays, L"0 of 15 files \u00B7 320 of 131,072 bytes \u00B7 130,752 left");
}

TEST_F(WindowTest, F1SaysHelpCannotBeLaunchedInTheWindowAndInTheAboutBox)
{
    driver::MessageBoxSeen inWindow, inAbout;
    HWND window = nullptr, aboutBox = nullptr;
    runWindow([&](HWND dlg) {
        window = dlg;
        // F1 comes from the keyboard queue, so the window has to be the active one when the script
        // starts.
        driver::pressHelpKey();
        inWindow = driver::answerMessageBox();
        PostMessageW(dlg, WM_SYSCOMMAND, 0x0010, 0);
        aboutBox = driver::waitForWindow(L"#32770", L"About Quorvane", dlg);
        // The About box is open and active now, so the same key must reach it and not the main
        // window behind it.
        driver::pressHelpKey();
        inAbout = driver::answerMessageBox();
        driver::pressKey(aboutBox, VK_ESCAPE);
        driver::waitUntilClosed(aboutBox);
        driver::click(dlg, IDOK);
    });
    EXPECT_EQ(inWindow.text, L"Failed to launch help.");
    EXPECT_EQ(inWindow.icon, systemIcon(IDI_EXCLAMATION));
    EXPECT_EQ(inWindow.owner, window);
    EXPECT_EQ(inAbout.text, L"Failed to launch help.");
    // The message belongs to the box that was active. Owned by the main window, it would leave the
    // About box open to input.
    EXPECT_EQ(inAbout.owner, aboutBox);
}

// fault is thrown from inside a command; the other fields are what the message box must then show.
struct DispatchCase {
    const char* name;
    std::function<void()> fault;
    const wchar_t* text;
    LPCWSTR icon;
    bool systemModal;
};

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, ReportsWhatEscapesACommandAndReturnsAsHandled)
{
    // A plain visible window stands in for the main window as the message's owner. It is created
    // on the test's thread, which also runs the message box.
    HWND owner = CreateWindowW(WC_STATICW, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    driver::MessageBoxSeen box;
    bool returned = false;
    driver::driven(
        [&] {
            // The exception must end inside runCommand, which turns it into a report; showReport
            // then puts up the box and waits for its OK.
            window::runCommand(GetParam().fault, [&](const window::Report& report) {
                window::showReport(owner, report);
            });
            // Reached only when nothing escapes runCommand.
            returned = true;
            return INT_PTR{0};
        },
        [&] { box = driver::answerMessageBox(); });
    DestroyWindow(owner);
    EXPECT_TRUE(returned);
    EXPECT_EQ(box.text, GetParam().text);
    EXPECT_EQ(box.icon, systemIcon(GetParam().icon));
    EXPECT_EQ(box.caption, kAppName);
    EXPECT_EQ(box.owner, owner);
    // Only the out-of-memory case asks for a box above all other windows.
    EXPECT_EQ(box.topmost, GetParam().systemModal);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DispatchTest,
    testing::Values(
        DispatchCase{
            "DiskFull",
            [] { throw platform::FileException(platform::FileCause::DiskFull, "C:\\data\\a.bin"); },
            L"Disk full while accessing C:\\data\\a.bin.", IDI_HAND, false},
        DispatchCase{"AnUnnamedFile",
                     [] { throw platform::FileException(platform::FileCause::NotFound, ""); },
                     L"an unnamed file was not found.", IDI_HAND, false},
        DispatchCase{"ANameInUtf8",
                     [] {
                         // The name is given in UTF-8, two bytes for each of the two letters
                         // outside ASCII. The box must show them as single characters.
                         throw platform::FileException(platform::FileCause::AccessDenied,
                                                       "C:\\gr\xc3\xbc\xc3\x9f.htm");
                     },
                     L"Access to C:\\gr\u00fc\u00df.htm was denied.", IDI_HAND, false},
        DispatchCase{"OutOfMemory", [] { throw std::bad_alloc(); }, L"Out of memory.",
                     IDI_EXCLAMATION, true}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST(WindowResources, TheStringTableHoldsTheTextsOfRes)
{
    // Including the table with this macro turns each of its entries into its id, so a text added
    // there is checked without a change here.
    const int ids[] = {
#define QUORVANE_STRING(name, id, text) res::name,
#include "res/string_table.def"
#undef QUORVANE_STRING
    };
    for (const int id : ids) {
        const wchar_t* text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer to the text inside the resource
        // and returns its length. That text need not end in a zero, so the length goes into the
        // string below.
        const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                       reinterpret_cast<LPWSTR>(&text), 0);
        EXPECT_EQ(narrow(std::wstring(text, static_cast<std::size_t>(length))),
                  res::loadString(id));
    }
}

// The window's templates are written out for the dialog manager without the platform's
// headers; each style must be the value the headers give it.
TEST(WindowResources, TheTemplatesStylesAreThePlatformsOwn)
{
    // Each row pairs one template style with the ordinary and the extended style that must come
    // out; the one not concerned is 0.
    const struct {
        std::uint32_t templateStyle;
        DWORD style;
        DWORD extendedStyle;
    } styles[] = {
        {res::kPopup, WS_POPUP, 0},
        {res::kVisible, WS_VISIBLE, 0},
        {res::kCaption, WS_CAPTION, 0},
        {res::kSysMenu, WS_SYSMENU, 0},
        {res::kModalFrame, DS_MODALFRAME, 0},
        {res::kSetFont, DS_SETFONT, 0},
        {res::kAppWindow, 0, WS_EX_APPWINDOW},
        {res::kTabStop, WS_TABSTOP, 0},
        {res::kGroup, WS_GROUP, 0},
        {res::kBorder, WS_BORDER, 0},
        {res::kPushButton, BS_PUSHBUTTON, 0},
        {res::kDefPushButton, BS_DEFPUSHBUTTON, 0},
        {res::kReport, LVS_REPORT, 0},
        {res::kSmooth, PBS_SMOOTH, 0},
        {res::kIcon, SS_ICON, 0},
        {res::kLeft, SS_LEFT, 0},
        {res::kNoPrefix, SS_NOPREFIX, 0},
        {res::kPathEllipsis, SS_PATHELLIPSIS, 0},
    };
    for (const auto& expected : styles) {
        // Both halves are compared, so a style that ended up among the extended ones, or the other
        // way round, fails.
        EXPECT_EQ(window::win32Styles(expected.templateStyle),
                  (window::Win32Styles{expected.style, expected.extendedStyle}))
            << "template style " << expected.templateStyle;
    }
}

TEST(WindowResources, TheIconGroupHoldsTheFourSizes)
{
    // The group's directory: a header of three WORDs, then one 14-byte entry per image.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));
    ASSERT_NE(found, nullptr);
    const auto* directory =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    // The third WORD is the number of images, low byte first.
    const int count = directory[4] | directory[5] << 8;
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        // The first byte of an entry is the width. 256 does not fit into a byte and is stored as
        // 0, hence the next line.
        const int width = directory[6 + 14 * i];
        widths.push_back(width == 0 ? 256 : width);
    }
    // The order of the images in the group does not matter, only which sizes there are.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{16, 32, 48, 256}));
}

TEST(WindowResources, TheManifestBringsCommonControls6AndTheUtf8CodePage)
{
    // Only the buttons of common controls 6 know their ideal size.
    HWND button = CreateWindowW(WC_BUTTONW, L"Add Files", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    SIZE ideal{};
    // The older common controls do not know this message and would leave the answer at 0.
    EXPECT_TRUE(SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    EXPECT_GT(ideal.cx, 0);
    DestroyWindow(button);
    // 65001 is the code page number of UTF-8, which the process gets from its manifest.
    EXPECT_EQ(GetACP(), 65001u);
}

TEST(WindowResources, TheManifestMakesTheWindowPerMonitorDpiAwareVersion2)
{
    // Without the skip the test would fail there whatever the manifest says.
    if (testing_support::underWine())
        GTEST_SKIP() << "wine 8 has no per-monitor DPI awareness version 2: it reports version 1 "
                        "for every process, whatever its manifest asks for";
    EXPECT_TRUE(AreDpiAwarenessContextsEqual(GetThreadDpiAwarenessContext(),
                                             DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
}

TEST(ApplicationName, IsTheRunningExecutablesFileNameWithoutFolderAndExtension)
{
    // In a copy started under another name, kAppName comes from the environment, so the same test
    // checks that name as well.
    EXPECT_EQ(window::applicationName(), kAppName);
}

TEST_F(WindowTest, ACopyUnderAnotherNameCaptionsItsBoxesWithThatName)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The extension is in capitals, so it has to be dropped whatever its case.
    const fs::path copy = m_folder / L"Packer.EXE";
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), TRUE));
    // The copy inherits the variable and reads it at its start, so its own tests expect "Packer".
    SetEnvironmentVariableW(kAppNameVariable, L"Packer");
    // Two tests run in the copy: one asks for the name directly, the other reads it from the
    // caption of a real message box.
    const testing_support::RunResult run = testing_support::runProgram(
        narrow(copy.wstring()), {"--gtest_filter=ApplicationName.*:WindowTest."
                                 "AddFilesListsTypedNamesAndMakeImageWritesTheImage"});
    // Removed at once, so that programs started later from here do not inherit it.
    SetEnvironmentVariableW(kAppNameVariable, nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The exit code alone is not enough: a filter that matched no test could also end with 0.
    EXPECT_NE(run.out.find("[  PASSED  ] 2 tests."), std::string::npos) << run.out;
}

}  // namespace
