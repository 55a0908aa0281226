#include "window/win32/packer_dlg.h"

#include <commctrl.h>

#include "platform/win32.h"
#include "res/strings.h"
#include "window/geometry.h"
#include "window/win32/about_box.h"
#include "window/win32/file_picker.h"
#include "window/win32/resource_ids.h"

using platform::win32::widenText;

namespace {

HICON loadAppIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(res::IDI_APP),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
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
    bindControl(res::IDC_PROGRESS, m_progress);
    bindControl(res::IDC_FILE_LIST, m_fileList);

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
    return window::pickFiles(hwnd());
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
