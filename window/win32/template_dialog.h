#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "window/dialog.h"
#include "window/report.h"
#include "window/win32/accessible_names.h"

namespace res {
struct DialogFont;
struct DialogTemplate;
}  // namespace res

namespace window {

// The running executable's name, which captions every box.
const std::wstring& applicationName();

// Takes the caption and makes the out-of-memory box's text while memory is plentiful; call at
// start-up.
void prepareReports();

// Shows `report` in a box owned by `owner`, captioned with the application's name, with one OK
// button; returns when it is closed. The out-of-memory box allocates nothing once prepared.
void showReport(HWND owner, const Report& report);

// The face a dialog is drawn with: the template's own where Windows has it, else the face of
// the Windows UI font.
std::wstring dialogFontFace(const res::DialogFont& font);

// A modal dialog built at run time from its template in res/, the view of a window::Dialog.
// The controls are created in template order, which makes it the Tab order. A template placed
// at (0, 0) is centred as it opens, over its owner or, without one, on the screen. Button
// clicks (IDOK also from Enter, IDCANCEL from Esc and the close box), window-menu commands and
// F1 go to the core.
class TemplateDialog : protected virtual DialogView {
public:
    // `templateId` must name a template of res/.
    TemplateDialog(int templateId, HWND owner);
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;
    virtual ~TemplateDialog() = default;

    // Runs the dialog until it ends; returns how it ended, or -1 when it could not be created.
    INT_PTR doModal();

    // The dialog's window while it runs, else nullptr.
    HWND hwnd() const noexcept { return m_hwnd; }

protected:
    // The logic this dialog shows.
    virtual Dialog& core() = 0;

    // Runs once, with every control in place, before the dialog is shown.
    virtual void initDialog() {}

    // WM_PAINT; returns whether it painted, else the platform paints.
    virtual bool paint() { return false; }

    // The icon the platform shows while the minimised window is dragged, or nullptr.
    virtual HICON queryDragIcon() { return nullptr; }

    // Any other message: returns whether it was handled, with the dialog procedure's result in
    // `result`.
    virtual bool otherMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

    void endDialog(int result) override;
    void showReport(const Report& report) override;

    // What screen readers announce for controls nothing visible names: the names the template
    // gives, and the descriptions the view sets.
    AccessibleNames m_names;

private:
    // Enter presses the push button that has the focus, however it got it.
    void makeTheFocusedButtonTheDefault();
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void centre();

    const res::DialogTemplate& m_template;
    HWND m_owner;
    HWND m_hwnd = nullptr;
};

}  // namespace window
