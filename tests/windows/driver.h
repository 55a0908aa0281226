#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Drives real dialogs from a second thread while the test's thread runs them modally, as a
// user would: it finds windows as they open, posts clicks and keys, types into edit boxes and
// reads what the boxes show.
namespace driver {

// What a message box showed.
struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
    HWND owner = nullptr;
    bool topmost = false;  // above every window that is not, as a system-modal box is
};

// Runs `run` (a modal dialog, say) on this thread while `script` runs on another; returns what
// `run` returned. Whatever the script leaves open is cancelled when it ends.
INT_PTR driven(const std::function<INT_PTR()>& run, const std::function<void()>& script);

// Every wait that timed out, for the test to report.
std::vector<std::wstring> takeProblems();

// The visible top-level window of this process with class `className` and caption `caption`
// (any caption when empty), owned by `owner` when given; waits up to 10 s for it.
HWND waitForWindow(const wchar_t* className, const std::wstring& caption, HWND owner = nullptr);

// Waits until `window` is gone.
void waitUntilClosed(HWND window);

// A message box of this process: waits for it, reads it and presses OK.
MessageBoxSeen answerMessageBox();

// Clicks the button `id` of `dialog` without waiting for what the click starts.
void click(HWND dialog, int id);

// Presses and releases `key` on the control that has the focus in `window`'s thread.
void pressKey(HWND window, UINT key);

// Presses F1 on the keyboard, as the user does: the window that is active gets it.
void pressHelpKey();

// The window with the keyboard focus in `window`'s thread.
HWND focusOf(HWND window);

// Picks `typed` (a folder to go to, or names, as a user types them) in the open-file dialog
// that Add Files opens: types each entry in turn into its name box and presses Open.
void pickInFileDialog(HWND owner, const std::vector<std::wstring>& typed);

// Types `path` into the name box of the file dialog captioned `caption` (a list file's Open or
// Save As) that `owner` opens, and presses its default button.
void nameInFileDialog(HWND owner, const wchar_t* caption, const std::wstring& path);

// The texts of the entries of the popup menu that `owner` shows now, "-" for a separator and
// " (off)" after an entry that is greyed; waits for the menu. Then chooses the entry with
// access key `key`, or closes the menu when it is 0.
std::vector<std::wstring> readPopupMenu(wchar_t key);

// Picks `names` in the file list of the open-file dialog that Add Files opens, one after the
// other as a user does with Ctrl held, after going to `folder`; then presses Open. Returns what
// the dialog's name box showed for the selection.
std::wstring pickInFileList(HWND owner, const std::wstring& folder,
                            const std::vector<std::wstring>& names);

std::wstring windowText(HWND window);

}  // namespace driver
