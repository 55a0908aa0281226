#include "window/win32/packer_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "res/resource.h"
#include "res/strings.h"
#include "window/geometry.h"

using platform::win32::widenText;

namespace {

HICON loadAppIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(res::IDI_APP),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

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

CPackerDlg::CPackerDlg(HWND owner)
    : TemplateDialog(res::IDD_MAIN, owner),
      m_hIcon(loadAppIcon(SM_CXICON)),
      m_hSmallIcon(loadAppIcon(SM_CXSMICON))
{
}

void CPackerDlg::initDialog()
{
    m_progress = GetDlgItem(hwnd(), res::IDC_PROGRESS);
    m_fileList = GetDlgItem(hwnd(), res::IDC_FILE_LIST);

    if (HMENU menu = GetSystemMenu(hwnd(), FALSE)) {
        const std::wstring about = widenText(res::loadString(res::IDS_ABOUT_MENU));
        if (!about.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, res::IDM_ABOUT, about.c_str());
        }
    }

    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    // The 16-pixel art, not the 32 scaled down.
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    InitFileListColumn();
    // Nothing visible names the list or the bar; a screen reader would announce them unnamed.
    m_names.set(m_fileList, widenText(res::loadString(res::IDS_SELECTED_FILES)));
    m_names.set(m_progress, widenText(res::loadString(res::IDS_PROGRESS)));
    SendMessageW(m_progress, PBM_SETPOS, 0, 0);
}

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
    std::wstring heading = widenText(res::loadString(res::IDS_SELECTED_FILES));
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = client.right - client.left;
    column.pszText = heading.data();
    column.iSubItem = 0;
    SendMessageW(m_fileList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

std::optional<window::PickedFiles> CPackerDlg::pickFiles()
{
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
            return window::parseOpenFileResult(std::wstring_view(dialog.lpstrFile, dialog.nMaxFile),
                                               dialog.nFileOffset, platform::win32::narrow);
        }
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)
            return std::nullopt;
        // The first two bytes hold the size the selection needs, in characters.
        const std::size_t needed = *reinterpret_cast<const WORD*>(dialog.lpstrFile);
        result.assign(std::max(needed + 1, result.size() * 2), L'\0');
    }
}

void CPackerDlg::insertRow(std::size_t row, std::string_view text)
{
    std::wstring shown = widenText(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = shown.data();
    SendMessageW(m_fileList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CPackerDlg::setProgress(int position)
{
    SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CPackerDlg::paintProgress()
{
    UpdateWindow(m_progress);
}

void CPackerDlg::showAbout()
{
    CAboutBox about(hwnd());
    about.doModal();
}
