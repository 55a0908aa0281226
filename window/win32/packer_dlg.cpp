/*
 * Connects the main window's controls with m_core, which makes the decisions. Keys, menu choices,
 * dropped files and notifications are passed inward by listKeys, popUpListMenu and otherMessage;
 * showRows, selectRows, showBudget and setProgress carry the core's results to the controls.
 * initDialog has to run before these, as it fetches the control handles they use. m_problems runs
 * parallel to the list's rows and feeds both the red drawing and the info tips. The file dialogs
 * run here too, the one for adding files with a hook that enlarges its result buffer while it is
 * open.
 */
#include "window/win32/packer_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "res/resource.h"
#include "window/geometry.h"

using platform::win32::widenText;

namespace {

// LR_SHARED leaves the icon owned by the system, so the handle must not be passed to DestroyIcon.
HICON loadAppIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(res::IDI_APP),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

// The platform's default selection size; the result grows past it when a selection needs it.
constexpr std::size_t kInitialResultSize = MAX_PATH;

constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK;

// What pickFiles shares with pickHook; its address travels in lCustData, so it has to outlive the
// dialog call.
struct PickState {
    // Owned by pickFiles. The dialog writes into its storage, so resizing it means updating
    // lpstrFile and nMaxFile as well.
    std::vector<wchar_t>* result;
    std::wstring folder;  // where the dialog was last, to open it there again
};

// Asked with no buffer, the CDM_ messages answer with the length needed, the terminator included,
// or a negative value on failure, which counts as 0 here.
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
        // A ComboBoxEx has its edit control nested deeper and must be asked for it; in a plain
        // combo box the edit is a direct child.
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
    // With a folder length of 12, a box limit of 259 and a selection of 40 this is 12 + 259 + 2 =
    // 273, more than the initial 260, so the buffer is replaced. A selection of 1000 would count
    // in place of the 259.
    const std::size_t needed =
        dialogTextLength(dialog, CDM_GETFOLDERPATH) +
        std::max(nameBoxLimit(dialog), dialogTextLength(dialog, CDM_GETSPEC)) + 2;
    if (needed <= notify.lpOFN->nMaxFile)
        return;
    auto* state = reinterpret_cast<PickState*>(notify.lpOFN->lCustData);
    // The assign may move the storage, so the dialog's pointer and size are renewed at once;
    // otherwise it would write through the old pointer. The buffer only ever grows here.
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
    // With OFN_EXPLORER the hook gets a child window of the dialog, while the CDM_ messages and
    // the name box belong to the parent.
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
        // The length counted the terminator, so the string is cut at the first null; a failed
        // query leaves it empty.
        folder.resize(std::wcslen(folder.c_str()));
        state->folder = folder;
        break;
    }
    default: break;
    }
    return 0;
}

// Appends `entries` to `menu`, each item with its command as its id.
void appendEntries(HMENU menu, const std::vector<window::MenuEntry>& entries)
{
    for (const window::MenuEntry& entry : entries) {
        // Command 0 marks a separator, which leaves 0 free to mean "nothing chosen" in
        // popUpListMenu.
        if (entry.command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const std::wstring text = widenText(entry.text);
        AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED),
                    static_cast<UINT_PTR>(entry.command), text.c_str());
    }
}

// A key pressed in the list as the core names it.
window::Key listKey(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_DELETE: return window::Key::Delete;
    case VK_UP: return window::Key::Up;
    case VK_DOWN: return window::Key::Down;
    case 'A': return window::Key::A;
    default: return window::Key::Other;
    }
}

}  // namespace

CPackerDlg::CPackerDlg(HWND owner)
    : TemplateDialog(res::IDD_MAIN, owner),
      m_hIcon(loadAppIcon(SM_CXICON)),
      m_hSmallIcon(loadAppIcon(SM_CXSMICON))
{
}

// The control handles come first because the later steps send to them. m_core.start() comes last,
// so that whatever it asks of this window finds the columns, the key handler and the drop target
// in place.
void CPackerDlg::initDialog()
{
    m_progress = GetDlgItem(hwnd(), res::IDC_PROGRESS);
    m_fileList = GetDlgItem(hwnd(), res::IDC_FILE_LIST);
    m_budget = GetDlgItem(hwnd(), res::IDC_BUDGET);

    if (HMENU menu = GetSystemMenu(hwnd(), FALSE))
        appendEntries(menu, m_core.windowMenu());

    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    // The 16-pixel art, not the 32 scaled down.
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    InitFileListColumn();
    SendMessageW(m_progress, PBM_SETPOS, 0, 0);

    SendMessageW(m_fileList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    // The list has the keyboard focus when its keys are pressed, so they are caught by subclassing
    // it. `this` is stored as the reference data and must stay valid while the list can get
    // messages.
    SetWindowSubclass(m_fileList, listKeys, 0, reinterpret_cast<DWORD_PTR>(this));
    DragAcceptFiles(hwnd(), TRUE);
    m_core.start();
}

// Handles painting only while the window is minimised; false means that nothing was painted and
// BeginPaint was not called.
bool CPackerDlg::paint()
{
    if (!IsIconic(hwnd()))
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd(), &paint);
    SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd(), &client);
    const window::Point at =
        window::iconPosition(client.right - client.left, client.bottom - client.top,
                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    DrawIcon(dc, at.x, at.y, m_hIcon);
    EndPaint(hwnd(), &paint);
    return true;
}

void CPackerDlg::InitFileListColumn()
{
    RECT client;
    GetClientRect(m_fileList, &client);
    // The column width is in dialog units; MapDialogRect turns the rectangle into pixels in place,
    // so size.right then holds the width for the current dialog font.
    RECT size{0, 0, window::kSizeColumnWidth, 0};
    MapDialogRect(hwnd(), &size);
    const auto columns = window::listColumns(client.right - client.left, size.right);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::wstring heading = widenText(columns[i].heading);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = columns[i].right ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = columns[i].width;
        column.pszText = heading.data();
        // The column's index is also its subitem number; showRows relies on this when it writes
        // the size as subitem 1.
        column.iSubItem = static_cast<int>(i);
        SendMessageW(m_fileList, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND, so the
// menu can be destroyed before the command runs. A dismissed menu returns 0 and nothing runs.
void CPackerDlg::popUpListMenu(POINT screen)
{
    HMENU menu = CreatePopupMenu();
    appendEntries(menu, m_core.listMenu());
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                      screen.x, screen.y, 0, hwnd(), nullptr);
    DestroyMenu(menu);
    if (chosen != 0)
        m_core.menuChosen(chosen);
}

void CPackerDlg::dropFiles(HDROP drop)
{
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files rather than a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminator, hence the extra one: "C:\a.txt" needs 8 + 1.
        // Passing c_str() on keeps that null out of the stored path.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
        paths.push_back(platform::win32::narrow(path.c_str()));
    }
    // The handle is invalid after this, so it follows the last query; the core works on the copied
    // paths.
    DragFinish(drop);
    m_core.dropFiles(paths);
}

LRESULT CALLBACK CPackerDlg::listKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR dialog)
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so both messages are needed to see Alt
    // combinations. GetKeyState is negative while a key is down. A key the core takes is not
    // passed on to the list; the others keep their usual effect there.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        const window::KeyPress key{listKey(wParam), GetKeyState(VK_MENU) < 0,
                                   GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0};
        if (reinterpret_cast<CPackerDlg*>(dialog)->m_core.listKey(key))
            return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// Returns true when the message was dealt with here, and false to leave it to the caller. Context
// menus and notifications from controls other than the file list are left alone.
bool CPackerDlg::otherMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    switch (message) {
    case WM_CONTEXTMENU: {
        if (reinterpret_cast<HWND>(wParam) != m_fileList)
            return false;
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // From the keyboard (Shift+F10, the Menu key) at the current row, or the list's corner.
        if (lParam == -1) {
            // LVM_GETITEMRECT reads the wanted kind of rectangle from the left field before
            // overwriting the whole structure, so LVIR_BOUNDS is an input here.
            RECT place{LVIR_BOUNDS, 0, 0, 0};
            const int current = static_cast<int>(
                SendMessageW(m_fileList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (current < 0 || !SendMessageW(m_fileList, LVM_GETITEMRECT, current,
                                             reinterpret_cast<LPARAM>(&place)))
                place = RECT{0, 0, 0, 0};
            // The bottom left corner puts the menu just below the row; the zero rectangle gives
            // the list's own top left corner.
            at = POINT{place.left, place.bottom};
            ClientToScreen(m_fileList, &at);
        }
        core().run([&] { popUpListMenu(at); });
        result = TRUE;
        return true;
    }
    case WM_DROPFILES:
        dropFiles(reinterpret_cast<HDROP>(wParam));
        result = TRUE;
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom != m_fileList)
            return false;
        if (header->code == LVN_GETINFOTIPW) {
            auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lParam);
            // A negative item number becomes a huge unsigned value and fails the range check
            // below.
            const auto row = static_cast<std::size_t>(tip->iItem);
            // lstrcpynW cuts the text to cchTextMax characters, terminator included. A row without
            // a problem leaves the tip as the list prepared it.
            if (row < m_problems.size() && !m_problems[row].empty() && tip->cchTextMax > 0)
                lstrcpynW(tip->pszText, m_problems[row].c_str(), tip->cchTextMax);
            return true;
        }
        if (header->code == NM_CUSTOMDRAW) {
            // A row that cannot be packed is drawn in red.
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            LONG_PTR answer = CDRF_DODEFAULT;
            // The list sends the per-item stage only if the answer to the first stage asks for it,
            // so without CDRF_NOTIFYITEMDRAW no row would turn red.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                answer = CDRF_NOTIFYITEMDRAW;
            } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                const std::size_t row = draw->nmcd.dwItemSpec;
                const window::Rgb red = window::kProblemColour;
                if (row < m_problems.size() && !m_problems[row].empty())
                    draw->clrText = RGB(red.red, red.green, red.blue);
            }
            // A dialog procedure's return value mostly says just whether it handled the message;
            // the list reads the actual answer from DWLP_MSGRESULT.
            SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, answer);
            result = TRUE;
            return true;
        }
        return false;
    }
    default: return false;
    }
}

std::optional<std::string> CPackerDlg::pickList(window::ListDialog kind)
{
    const bool save = kind == window::ListDialog::Save;
    // Room for the longest path Windows knows, 32767 characters, and its terminator. Being all
    // nulls, it also opens the dialog with an empty file name.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd();
    // Pairs of label and pattern, ended by an empty string: the last written null closes the
    // pattern and the literal's own null ends the list.
    dialog.lpstrFilter = L"List files (*.txt)\0*.txt\0All files\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = L"txt";
    // The current directory stays the folder files were last added from.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    // Cancelling and failing are not told apart; both give nullopt.
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return std::nullopt;
    return platform::win32::narrow(file.c_str());
}

// Rebuilds the list from nothing, so the previous selection is lost. m_problems gets one entry for
// each row, empty ones too, because otherMessage looks problems up by row number.
void CPackerDlg::showRows(std::span<const window::ShownRow> rows)
{
    SendMessageW(m_fileList, LVM_DELETEALLITEMS, 0, 0);
    m_problems.clear();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::wstring text = widenText(rows[row].text);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        item.pszText = text.data();
        SendMessageW(m_fileList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        std::wstring size = widenText(rows[row].size);
        item.iSubItem = 1;
        item.pszText = size.data();
        SendMessageW(m_fileList, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        m_problems.push_back(widenText(rows[row].problem));
    }
}

window::Selection CPackerDlg::selectedRows()
{
    window::Selection rows;
    // Starting from -1 includes row 0 in the search, and each further search begins after the row
    // given, so the rows come out in ascending order.
    int row = -1;
    while ((row = static_cast<int>(SendMessageW(m_fileList, LVM_GETNEXTITEM,
                                                static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0)
        rows.push_back(static_cast<std::size_t>(row));
    return rows;
}

void CPackerDlg::selectRows(const window::Selection& rows)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item -1 addresses all rows at once; with both bits in the mask and none in the state, this
    // clears selection and focus everywhere.
    SendMessageW(m_fileList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    for (const std::size_t row : rows) {
        // Just the first row given takes the focus: for rows 2 and 5 both are selected and 2 is
        // focused. With no rows, nothing stays selected.
        state.stateMask = LVIS_SELECTED | (row == rows.front() ? LVIS_FOCUSED : 0);
        state.state = state.stateMask;
        SendMessageW(m_fileList, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    }
}

void CPackerDlg::showBudget(std::string_view text)
{
    const std::wstring shown = widenText(text);
    SetWindowTextW(m_budget, shown.c_str());
    // The text is also set as the control's description, which raises a change event for screen
    // readers.
    m_names.describe(m_budget, shown);
}

std::optional<window::PickedFiles> CPackerDlg::pickFiles()
{
    // The buffer and the state live outside the loop, so a retry keeps the enlarged buffer and the
    // last folder.
    std::vector<wchar_t> result(kInitialResultSize, L'\0');
    PickState state{&result, {}};
    for (;;) {
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = hwnd();
        dialog.lpstrFile = result.data();
        dialog.nMaxFile = static_cast<DWORD>(result.size());
        dialog.lpstrInitialDir = state.folder.empty() ? nullptr : state.folder.c_str();
        dialog.Flags = kDialogFlags;
        dialog.lpfnHook = pickHook;
        dialog.lCustData = reinterpret_cast<LPARAM>(&state);
        if (GetOpenFileNameW(&dialog)) {
            // Reads through the dialog structure, since keepRoom may have replaced the pointer and
            // size set above.
            return window::parseOpenFileResult(std::wstring_view(dialog.lpstrFile, dialog.nMaxFile),
                                               dialog.nFileOffset, platform::win32::narrow);
        }
        // Only a buffer reported too small leads to another round; cancelling, which reports no
        // error, and other failures end here.
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)
            return std::nullopt;
        // The first two bytes hold the size the selection needs, in characters.
        const std::size_t needed = *reinterpret_cast<const WORD*>(dialog.lpstrFile);
        // At least doubling makes sure that each retry has more room: from 300, a need of 400
        // gives 600 and a need of 900 gives 901.
        result.assign(std::max(needed + 1, result.size() * 2), L'\0');
    }
}

void CPackerDlg::setProgress(int position)
{
    SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CPackerDlg::paintProgress()
{
    // Repaints the bar's invalid area at once instead of waiting for the message loop, which does
    // not run while a command is busy.
    UpdateWindow(m_progress);
}

void CPackerDlg::showAbout()
{
    // Owned by the main window, and on the stack because doModal returns only when the box is
    // closed.
    CAboutBox about(hwnd());
    about.doModal();
}
