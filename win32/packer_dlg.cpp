/*
 * Fills the main window's list with picked files and turns that list into an image. OnAddFiles()
 * passes each pick to AddFileToList(), which puts the name in a list row and the folder in
 * m_folders. OnMakeImage() reads both back by index and gives them to image::makeImage(), with
 * m_image as the buffer. Row i and m_folders[i] must describe the same file, so code that removes
 * or reorders rows has to change m_folders in the same way.
 */
#include "win32/packer_dlg.h"

#include <commctrl.h>

#include "image/make_image.h"
#include "win32/about_box.h"
#include "win32/file_picker.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace {

std::wstring loadResourceString(int id)
{
    const wchar_t* text = nullptr;
    // With a zero length, LoadString hands out a read-only pointer to the resource itself.
    const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<LPWSTR>(&text), 0);
    // The resource text need not end in a zero, so the length decides what is copied. A missing
    // string comes back empty, and initDialog() then adds no About entry.
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

HICON loadAppIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    // LR_SHARED leaves the icon with the system, so DestroyIcon must not be called on it.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(res::IDI_APP),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

const win32::HandlerEntry<CPackerDlg> CPackerDlg::kHandlerTable[] = {
    {res::IDC_ADD_FILES, win32::Notification::Clicked, &CPackerDlg::OnAddFiles},
    {res::IDC_MAKE_IMAGE, win32::Notification::Clicked, &CPackerDlg::OnMakeImage},
};

CPackerDlg::CPackerDlg(HWND owner)
    : TemplateDialog(res::IDD_MAIN, owner),
      m_hIcon(loadAppIcon(SM_CXICON)),
      m_hSmallIcon(loadAppIcon(SM_CXSMICON))
{
    connectHandlers<CPackerDlg>(kHandlerTable);
}

CPackerDlg::~CPackerDlg() = default;

void CPackerDlg::dataExchange()
{
    bindControl(res::IDC_PROGRESS, m_progress);
    bindControl(res::IDC_FILE_LIST, m_fileList);
}

bool CPackerDlg::initDialog()
{
    TemplateDialog::initDialog();

    // FALSE gives this window's own copy of the menu to change; TRUE would put the default menu
    // back.
    if (HMENU menu = GetSystemMenu(hwnd(), FALSE)) {
        const std::wstring about = loadResourceString(res::IDS_ABOUT_MENU);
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
    m_names.set(m_fileList, L"Selected Files");
    m_names.set(m_progress, L"Progress");
    SendMessageW(m_progress, PBM_SETPOS, 0, 0);
    return true;
}

bool CPackerDlg::systemCommand(WPARAM id, LPARAM)
{
    // The platform uses the low four bits itself, so IDM_ABOUT must have them clear or the
    // comparison could not hold.
    if ((id & win32::kSystemCommandMask) == res::IDM_ABOUT) {
        CAboutBox about(hwnd());
        about.doModal();
        return true;
    }
    return false;
}

bool CPackerDlg::paint()
{
    // Returning before BeginPaint leaves the update region as it was, still to be painted by
    // whoever handles the message next.
    if (!IsIconic(hwnd()))
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd(), &paint);
    SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd(), &client);
    // The added 1 rounds an odd gap up: a client 37 wide and an icon 32 wide give (37 - 32 + 1) /
    // 2 = 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(hwnd(), &paint);
    return true;
}

void CPackerDlg::InitFileListColumn()
{
    RECT client;
    GetClientRect(m_fileList, &client);
    std::wstring heading = L"Selected Files";
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = client.right - client.left;
    column.pszText = heading.data();
    column.iSubItem = 0;
    SendMessageW(m_fileList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void CPackerDlg::AddFileToList(std::string name, std::string folder)
{
    std::wstring text = L"/" + win32::toUtf16(name);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The row count as index appends: with three rows the new one is row 3, the same place
    // push_back gives its folder.
    item.iItem = static_cast<int>(SendMessageW(m_fileList, LVM_GETITEMCOUNT, 0, 0));
    item.iSubItem = 0;
    item.pszText = text.data();
    const auto index =
        SendMessageW(m_fileList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A row that was not inserted gets no folder; otherwise later folders would sit one row off.
    if (index >= 0)
        m_folders.push_back(std::move(folder));
}

std::string CPackerDlg::itemText(int index) const
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto length = static_cast<std::size_t>(SendMessageW(m_fileList, LVM_GETITEMTEXTW,
                                                                  static_cast<WPARAM>(index),
                                                                  reinterpret_cast<LPARAM>(&item)));
        // Text that fills the buffer may have been cut, so it is read again at twice the size: 258
        // characters are accepted from the first 260, while 259 count as full and are fetched
        // again with 520.
        if (length + 1 < text.size()) {
            text.resize(length);
            return win32::toUtf8(text);
        }
        text.resize(text.size() * 2);
    }
}

void CPackerDlg::OnAddFiles()
{
    const std::optional<win32::PickedFiles> picked = win32::pickFiles(hwnd());
    if (!picked || picked->names.empty())
        return;
    if (!picked->folder.empty())
        SetCurrentDirectoryW(win32::toUtf16(picked->folder).c_str());
    for (const std::string& name : picked->names)
        AddFileToList(name, picked->folder);
}

void CPackerDlg::OnMakeImage()
{
    const int count = static_cast<int>(SendMessageW(m_fileList, LVM_GETITEMCOUNT, 0, 0));
    std::vector<image::ListedFile> files;
    files.reserve(static_cast<std::size_t>(count));
    // `at()` throws if there are ever fewer folders than rows, rather than reading past the end.
    for (int i = 0; i < count; ++i)
        files.push_back({itemText(i), m_folders.at(static_cast<std::size_t>(i))});

    // The position comes after every byte but changes a hundred times: the bar is moved and
    // painted only then.
    int shown = static_cast<int>(SendMessageW(m_progress, PBM_GETPOS, 0, 0));
    const std::string_view message = image::makeImage(files, m_image, [&](int position) {
        if (position == shown)
            return;
        shown = position;
        SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        // The command keeps the thread until it is done; paint the bar now.
        UpdateWindow(m_progress);
    });
    win32::messageBox(hwnd(), message, MB_ICONEXCLAMATION);
}
