/*
 * Plays the user for modal dialogs: driven runs the dialog on the calling thread and a script on a
 * second one, and the script's helpers poll for windows, read them and send them input. A wait
 * that times out does not throw; it adds a line to g_problems and lets the script go on, and the
 * test collects those lines with takeProblems. g_problems has no lock and relies on driven joining
 * the script's thread before it returns. Clicks that may open another modal dialog are posted,
 * because a sent one would hold the script until that dialog closed.
 */
#include "driver.h"

#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <utility>

namespace driver {

namespace {

// Generous: a window that comes at all comes within a second, but a loaded machine is slow.
constexpr DWORD kTimeoutMs = 30000;
// The waiting loops add up these steps instead of reading a clock: 30000 / 10 gives at most 3000
// tries, and the time the searches take comes on top.
constexpr DWORD kPollMs = 10;

// Filled on the script's thread, emptied by takeProblems once that thread has ended.
std::vector<std::wstring> g_problems;

// Carries the function through CreateThread's single pointer. It does not own the function; driven
// keeps both alive until the thread ends.
struct Script {
    const std::function<void()>* body;
};

DWORD WINAPI runScript(void* parameter)
{
    const auto* script = static_cast<Script*>(parameter);
    (*script->body)();
    return 0;
}

// className, caption and owner are what matchWindow looks for, found is its answer. An empty
// caption or a null owner matches any window.
struct Search {
    const wchar_t* className;
    const std::wstring* caption;
    HWND owner;
    HWND found;
};

// TRUE goes on to the next window; FALSE ends the enumeration at the first match.
BOOL CALLBACK matchWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // EnumWindows walks the windows of every process, and #32770 is the class of other programs'
    // dialogs too.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wstring(className) != search->className)
        return TRUE;
    if (!search->caption->empty() && windowText(window) != *search->caption)
        return TRUE;
    if (search->owner && GetWindow(window, GW_OWNER) != search->owner)
        return TRUE;
    search->found = window;
    return FALSE;
}

// Asks each visible top-level window of the process to cancel. It is posted, so that a window busy
// with a dialog of its own does not block the caller.
BOOL CALLBACK cancelWindow(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

BOOL CALLBACK findFileList(HWND window, LPARAM parameter)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // The view the dialog shows now, not one it is leaving behind.
    if (std::wstring(className) != WC_LISTVIEWW || !IsWindowVisible(window) ||
        SendMessageW(window, LVM_GETITEMCOUNT, 0, 0) == 0)
        return TRUE;
    *reinterpret_cast<HWND*>(parameter) = window;
    return FALSE;
}

// Prefers the combo box cmb13 and falls back to the plain edit box edt1 where the dialog has no
// such combo box.
HWND nameBoxOf(HWND dialog)
{
    HWND nameBox = GetDlgItem(dialog, cmb13);
    return nameBox ? nameBox : GetDlgItem(dialog, edt1);
}

}  // namespace

// The order matters: the thread starts before run blocks in its dialog, ran is set only after run
// has returned, and the thread is joined last.
INT_PTR driven(const std::function<INT_PTR()>& run, const std::function<void()>& script)
{
    std::atomic<bool> ran{false};
    const std::function<void()> body = [&] {
        script();
        // Whatever the script left open ends, so that the run returns.
        while (!ran) {
            // Repeated until run returns, because cancelling one dialog may only uncover the one
            // that owns it.
            EnumWindows(cancelWindow, 0);
            Sleep(20);
        }
    };
    Script parameter{&body};
    HANDLE thread = CreateThread(nullptr, 0, runScript, &parameter, 0, nullptr);
    const INT_PTR result = run();
    ran = true;
    // The thread uses body, parameter and ran, which are locals here, so they must not go out of
    // scope before it ends.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return result;
}

std::vector<std::wstring> takeProblems()
{
    // Leaves the list empty, so that one test's timeouts are not reported again by the next.
    return std::exchange(g_problems, {});
}

std::wstring windowText(HWND window)
{
    // The length leaves out the closing zero, but WM_GETTEXT counts it: "Open" gives 4, a buffer
    // of 5, and a string cut back to 4.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

HWND waitForWindow(const wchar_t* className, const std::wstring& caption, HWND owner)
{
    for (DWORD waited = 0; waited < kTimeoutMs; waited += kPollMs) {
        Search search{className, &caption, owner, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            // Let the dialog finish its initialisation before it is driven.
            Sleep(50);
            return search.found;
        }
        Sleep(kPollMs);
    }
    g_problems.push_back(L"no window \"" + caption + L"\" of class " + className);
    return nullptr;
}

// A hidden window counts as closed, and a null handle returns at once.
void waitUntilClosed(HWND window)
{
    for (DWORD waited = 0; waited < kTimeoutMs; waited += kPollMs) {
        if (!IsWindow(window) || !IsWindowVisible(window))
            return;
        Sleep(kPollMs);
    }
    g_problems.push_back(L"window \"" + windowText(window) + L"\" stayed open");
}

MessageBoxSeen answerMessageBox()
{
    MessageBoxSeen seen;
    // A message box is the one dialog of the process with a static text but no list.
    for (DWORD waited = 0; waited < kTimeoutMs && !seen.owner; waited += kPollMs) {
        HWND box = nullptr;
        // Walks all top-level dialogs, each search starting after the last candidate. The loop
        // does not stop at a match, so the last one found is taken.
        for (HWND candidate = nullptr;
             (candidate = FindWindowExW(nullptr, candidate, L"#32770", nullptr));) {
            DWORD process = 0;
            GetWindowThreadProcessId(candidate, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(candidate) &&
                !GetDlgItem(candidate, 1001) && GetDlgItem(candidate, IDOK) &&
                windowText(candidate) != L"About Quorvane" && windowText(candidate) != L"Open")
                box = candidate;
        }
        if (!box) {
            Sleep(kPollMs);
            continue;
        }
        Sleep(50);
        seen.caption = windowText(box);
        seen.owner = GetWindow(box, GW_OWNER);
        seen.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        // Sorts the static controls into icon and text. Empty texts are passed over, and a later
        // text replaces an earlier one.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[64] = {};
            GetClassNameW(child, className, 64);
            if (std::wstring(className) != L"Static")
                continue;
            // The static control types are numbers in the low bits, not single flags, so they are
            // compared under the mask.
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            else if (!windowText(child).empty())
                seen.text = windowText(child);
        }
        SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        waitUntilClosed(box);
        return seen;
    }
    g_problems.push_back(L"no message box");
    return seen;
}

void click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Null when nothing in that thread has the focus or the call fails, since info starts zeroed.
HWND focusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// Goes through the system's input queue, not to a given window, so the dialog under test must be
// in the foreground.
void pressHelpKey()
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

void pressKey(HWND window, UINT key)
{
    HWND target = focusOf(window);
    if (!target)
        target = window;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Repeat count 1, with bits 30 and 31 set as for a key that was down and is now released.
    PostMessageW(target, WM_KEYUP, key, 1 | 3u << 30);
}

void pickInFileDialog(HWND owner, const std::vector<std::wstring>& typed)
{
    HWND dialog = waitForWindow(L"#32770", L"Open", owner);
    if (!dialog)
        return;
    for (const std::wstring& entry : typed) {
        SendMessageW(nameBoxOf(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        // Gives the dialog time to change to a typed folder before the next entry goes into the
        // same box.
        Sleep(200);
    }
    waitUntilClosed(dialog);
}

void nameInFileDialog(HWND owner, const wchar_t* caption, const std::wstring& path)
{
    HWND dialog = waitForWindow(L"#32770", caption, owner);
    if (!dialog)
        return;
    SendMessageW(nameBoxOf(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    waitUntilClosed(dialog);
}

std::vector<std::wstring> readPopupMenu(wchar_t key)
{
    // A popup menu is a window of the menu class, #32768, which hands out its menu.
    HWND window = waitForWindow(L"#32768", L"");
    if (!window)
        return {};
    // The handle belongs to the menu window, so the entries are read before the key below closes
    // it.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    std::vector<std::wstring> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        entries.push_back(state & MF_SEPARATOR
                              ? L"-"
                              : std::wstring(text) + (state & MF_GRAYED ? L" (off)" : L""));
    }
    // An access key is a character, so it goes as WM_CHAR; Escape has to go as a key.
    if (key != 0)
        PostMessageW(window, WM_CHAR, key, 1);
    else
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    waitUntilClosed(window);
    return entries;
}

std::wstring pickInFileList(HWND owner, const std::wstring& folder,
                            const std::vector<std::wstring>& names)
{
    HWND dialog = waitForWindow(L"#32770", L"Open", owner);
    if (!dialog)
        return {};
    SendMessageW(nameBoxOf(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    HWND list = nullptr;
    for (DWORD waited = 0; waited < kTimeoutMs && !list; waited += kPollMs) {
        Sleep(kPollMs);
        wchar_t current[MAX_PATH] = {};
        SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(current));
        // The folder must match, whatever its case, before the list is looked for; otherwise the
        // names would be sought in the folder the dialog opened with.
        if (lstrcmpiW(current, folder.c_str()) == 0)
            EnumChildWindows(dialog, findFileList, reinterpret_cast<LPARAM>(&list));
    }
    if (!list) {
        g_problems.push_back(L"the open-file dialog did not show " + folder);
        return {};
    }
    for (const std::wstring& name : names) {
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        // Starting at -1 searches from the first row. A name that is not found is recorded, and
        // the others are still picked.
        const auto index = SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(&find));
        if (index < 0) {
            g_problems.push_back(L"the open-file dialog did not list " + name);
            continue;
        }
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Changes this row only, so rows selected earlier stay selected, as with Ctrl held.
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&state));
    }
    Sleep(100);
    // Read before Open is pressed, because the box is gone once the dialog closes.
    const std::wstring shown = windowText(nameBoxOf(dialog));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    waitUntilClosed(dialog);
    return shown;
}

}  // namespace driver
