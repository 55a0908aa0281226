/*
 * Runs modal dialogs built in memory from the program's own templates, and shows message boxes.
 * doModal passes the object to dialogProc with WM_INITDIALOG; from then on the window itself
 * carries the pointer, and handleMessage turns messages into calls on core() or on the virtual
 * hooks. Push buttons are subclassed during set-up so that the default follows the focus. The
 * caption and the out-of-memory text are kept in function-local statics, which prepareReports
 * fills early because making them allocates.
 */
#include "window/win32/template_dialog.h"

#include <commctrl.h>

#include <cstdint>

#include "platform/file_error.h"
#include "platform/process.h"
#include "platform/win32.h"
#include "res/dialog_template.h"
#include "res/strings.h"
#include "window/dialog_template_ex.h"
#include "window/geometry.h"

namespace window {

using platform::win32::widenText;

namespace {

const std::wstring& outOfMemoryText()
{
    static const std::wstring text = widenText(outOfMemoryReport().text);
    return text;
}

// Called only for a font that matches, so the call itself is the answer; returning 0 ends the
// enumeration at the first one.
int CALLBACK noteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool isPushButton(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole. Check boxes and group boxes share the "Button" class and are told apart
    // only here.
    const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(className, L"Button") == 0 &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The dialog manager moves the default push button only when it moves the focus itself (Tab,
// an access key); a button focused by a click left the old default, so Enter pressed that one
// rather than the button with the focus. Each push button hands itself the default when it
// gains the focus, and gives it back to the template's (`data`) when the focus goes anywhere
// but to another push button.
LRESULT CALLBACK followFocus(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data)
{
    // The button's own handling comes first, so it has finished its focus change before the
    // default moves.
    const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
    const HWND dialog = GetParent(button);
    if (message == WM_SETFOCUS) {
        SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
    } else if (message == WM_KILLFOCUS) {
        // For WM_KILLFOCUS, wParam is the window gaining the focus, or null if there is none.
        // Another push button of this dialog claims the default in its own WM_SETFOCUS, so nothing
        // is restored for it.
        const HWND next = reinterpret_cast<HWND>(wParam);
        if (!next || GetParent(next) != dialog || !isPushButton(next))
            SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(data), 0);
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, followFocus, 0);
    }
    return result;
}

}  // namespace

std::wstring dialogFontFace(const res::DialogFont& font)
{
    std::wstring face = widenText(font.face);
    LOGFONTW wanted{};
    // Zero would mean the ANSI character set; DEFAULT_CHARSET lets the face match whatever sets it
    // covers.
    wanted.lfCharSet = DEFAULT_CHARSET;
    // copy writes no terminator. At most 31 of the 32 characters are filled, and the zeroed
    // structure supplies the final null.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    if (found)
        return face;

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return face;
}

const std::wstring& applicationName()
{
    static const std::wstring name = [] {
        try {
            return widenText(applicationNameFromPath(platform::programFile()));
        } catch (const platform::FileException&) {
            // A box captioned with no name still shows its text.
            return std::wstring();
        }
    }();
    return name;
}

void prepareReports()
{
    applicationName();
    outOfMemoryText();
}

void showReport(HWND owner, const Report& report)
{
    UINT style = MB_OK | (report.icon == Icon::Stop ? MB_ICONSTOP : MB_ICONEXCLAMATION);
    if (report.modality == Modality::System)
        style |= MB_SYSTEMMODAL;
    // Compares addresses, not contents: only the prepared report's own text takes the path that
    // widens nothing. Equal text stored elsewhere is widened afresh, which allocates.
    const bool prepared = report.text.data() == outOfMemoryReport().text.data();
    MessageBoxW(owner, prepared ? outOfMemoryText().c_str() : widenText(report.text).c_str(),
                applicationName().c_str(), style);
}

TemplateDialog::TemplateDialog(int templateId, HWND owner)
    : m_template(*res::findDialogTemplate(templateId)), m_owner(owner)
{
}

INT_PTR TemplateDialog::doModal()
{
    // The templates name the common controls' window classes.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    const std::vector<std::uint16_t> dialogTemplate =
        dialogTemplateEx(m_template, dialogFontFace(m_template.font), widenText);
    const INT_PTR result = DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
        m_owner, dialogProc, reinterpret_cast<LPARAM>(this));
    // The window is gone once the modal call returns, so hwnd() gives nullptr again.
    m_hwnd = nullptr;
    return result;
}

void TemplateDialog::endDialog(int result)
{
    // EndDialog only marks the dialog to close; the window still exists until the current message
    // has been handled, and doModal returns after that.
    EndDialog(m_hwnd, result);
}

void TemplateDialog::showReport(const Report& report)
{
    window::showReport(m_hwnd, report);
}

INT_PTR CALLBACK TemplateDialog::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no stored pointer and get FALSE
    // below. Both m_hwnd and the pointer are set before handleMessage runs, since it uses m_hwnd.
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TemplateDialog*>(lParam);
        dialog->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    auto* dialog = reinterpret_cast<TemplateDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return dialog ? dialog->handleMessage(message, wParam, lParam) : FALSE;
}

INT_PTR TemplateDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The dialog manager creates the controls in template order, first on top.
        HWND child = GetWindow(m_hwnd, GW_CHILD);
        for (const res::ControlTemplate& control : m_template.controls) {
            if (control.nameId != 0)
                m_names.set(child, widenText(res::loadString(control.nameId)));
            // Steps on for unnamed controls too, or later names would land on the wrong windows.
            child = GetWindow(child, GW_HWNDNEXT);
        }
        core().run([this] { initDialog(); });
        makeTheFocusedButtonTheDefault();
        if (m_template.x == 0 && m_template.y == 0)
            centre();
        // TRUE lets the dialog manager focus the first control that takes it. The buttons are
        // already subclassed by then, so a push button focused this way becomes the default at
        // once.
        return TRUE;
    }
    // Button clicks and menu commands (both code 0) are what the handler tables take.
    case WM_COMMAND:
        return HIWORD(wParam) == BN_CLICKED &&
               core().command(LOWORD(wParam), Notification::Clicked);
    case WM_SYSCOMMAND: return core().systemCommand(static_cast<unsigned>(wParam));
    case WM_PAINT: return paint() ? TRUE : FALSE;
    // A parent gets WM_DESTROY before its children are destroyed, so the named controls still
    // exist here.
    case WM_DESTROY: m_names.clear(); return FALSE;
    // One of the few messages whose result the dialog procedure returns itself.
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(queryDragIcon());
    case WM_HELP: core().help(); return TRUE;
    default: {
        INT_PTR result = FALSE;
        return otherMessage(message, wParam, lParam, result) ? result : FALSE;
    }
    }
}

void TemplateDialog::makeTheFocusedButtonTheDefault()
{
    // IDOK stands when no control in the template is marked as the default.
    int defaultId = IDOK;
    for (const res::ControlTemplate& control : m_template.controls) {
        if (control.style & res::kDefPushButton)
            defaultId = control.id;
    }
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (isPushButton(child))
            SetWindowSubclass(child, followFocus, 0, static_cast<DWORD_PTR>(defaultId));
    }
}

void TemplateDialog::centre()
{
    RECT area{};
    // A minimised window's rectangle lies off the screen, so such an owner is passed over for the
    // primary monitor's work area, which leaves out the taskbar.
    if (m_owner && !IsIconic(m_owner)) {
        GetWindowRect(m_owner, &area);
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
    }
    RECT frame{};
    GetWindowRect(m_hwnd, &frame);
    // A RECT holds edges, while centredIn is given a corner and a size: left 100 and right 500 go
    // in as 100 and a width of 400.
    const Point at =
        centredIn({area.left, area.top, area.right - area.left, area.bottom - area.top},
                  frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace window
