#include "window/win32/file_picker.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace window {

using platform::win32::narrow;

namespace {

// The platform's default selection size; the result grows past it when a selection needs it.
constexpr std::size_t kInitialResultSize = MAX_PATH;

constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK;

struct PickState {
    std::vector<wchar_t>* result;
    std::wstring folder;  // where the dialog was last, to open it there again
};

std::size_t dialogTextLength(HWND dialog, UINT message)
{
    const LRESULT length = SendMessageW(dialog, message, 0, 0);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// The most the user can type into the dialog's name box, in characters. A name box that cannot
// be found or takes more than the longest path Windows knows counts as that long; a selection
// longer still is left to the dialog to report too small.
std::size_t nameBoxLimit(HWND dialog)
{
    constexpr std::size_t kLongestPath = 32767;
    HWND edit = GetDlgItem(dialog, edt1);
    if (HWND box = GetDlgItem(dialog, cmb13)) {
        wchar_t className[32] = {};
        GetClassNameW(box, className, 32);
        edit = std::wcscmp(className, WC_COMBOBOXEXW) == 0
                   ? reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0))
                   : FindWindowExW(box, nullptr, WC_EDITW, nullptr);
    }
    const LRESULT limit = edit ? SendMessageW(edit, EM_GETLIMITTEXT, 0, 0) : 0;
    return limit > 0 ? std::min(static_cast<std::size_t>(limit), kLongestPath) : kLongestPath;
}

// Gives the result room for whatever the dialog may write into it now: the folder and the
// names typed into the name box, or those picked in the list, which the dialog puts there past
// the box's limit. Names as typed (quoted) are never shorter than the result they become.
// Typing and pressing Open bring no notification before the result is written, and wine then
// writes past a result too small instead of reporting it, so the room is made beforehand.
void keepRoom(const OFNOTIFYW& notify, HWND dialog)
{
    const std::size_t needed =
        dialogTextLength(dialog, CDM_GETFOLDERPATH) +
        std::max(nameBoxLimit(dialog), dialogTextLength(dialog, CDM_GETSPEC)) + 2;
    if (needed <= notify.lpOFN->nMaxFile)
        return;
    auto* state = reinterpret_cast<PickState*>(notify.lpOFN->lCustData);
    state->result->assign(needed, L'\0');
    notify.lpOFN->lpstrFile = state->result->data();
    notify.lpOFN->nMaxFile = static_cast<DWORD>(state->result->size());
}

// Lets the dialog run as it is; it only keeps the result large enough for the current folder
// and selection and notes the folder.
UINT_PTR CALLBACK pickHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return 0;
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    auto* state = reinterpret_cast<PickState*>(notify->lpOFN->lCustData);
    const HWND dialog = GetParent(hook);
    switch (notify->hdr.code) {
    case CDN_INITDONE:
    case CDN_SELCHANGE: keepRoom(*notify, dialog); break;
    case CDN_FOLDERCHANGE: {
        keepRoom(*notify, dialog);
        const std::size_t length = dialogTextLength(dialog, CDM_GETFOLDERPATH);
        std::wstring folder(length, L'\0');
        if (length > 0)
            SendMessageW(dialog, CDM_GETFOLDERPATH, length,
                         reinterpret_cast<LPARAM>(folder.data()));
        folder.resize(std::wcslen(folder.c_str()));
        state->folder = folder;
        break;
    }
    default: break;
    }
    return 0;
}

}  // namespace

std::optional<PickedFiles> pickFiles(HWND owner)
{
    std::vector<wchar_t> result(kInitialResultSize, L'\0');
    PickState state{&result, {}};
    for (;;) {
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFile = result.data();
        dialog.nMaxFile = static_cast<DWORD>(result.size());
        dialog.lpstrInitialDir = state.folder.empty() ? nullptr : state.folder.c_str();
        dialog.Flags = kDialogFlags;
        dialog.lpfnHook = pickHook;
        dialog.lCustData = reinterpret_cast<LPARAM>(&state);
        if (GetOpenFileNameW(&dialog)) {
            return parseOpenFileResult(std::wstring_view(dialog.lpstrFile, dialog.nMaxFile),
                                       dialog.nFileOffset, narrow);
        }
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)
            return std::nullopt;
        // The first two bytes hold the size the selection needs, in characters.
        const std::size_t needed = *reinterpret_cast<const WORD*>(dialog.lpstrFile);
        result.assign(std::max(needed + 1, result.size() * 2), L'\0');
    }
}

}  // namespace window
