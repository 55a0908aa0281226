#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win32/dispatch.h"

namespace res {
struct DialogFont;
struct DialogTemplate;
}  // namespace res

namespace win32 {

// The DLGTEMPLATEEX of `dialog` as the dialog manager reads it, in memory, naming the font
// `fontFace` at the template's size.
std::vector<WORD> buildDialogTemplate(const res::DialogTemplate& dialog,
                                      std::wstring_view fontFace);

// The face a dialog is drawn with: the template's own where Windows has it, else the face of
// the Windows UI font.
std::wstring dialogFontFace(const res::DialogFont& font);

// What a control reports to its dialog.
enum class Notification : WORD {
    Clicked = BN_CLICKED,  // a button was clicked, or pressed with the keyboard
};

// One row of a dialog class's handler table: the control, what it reports and the member
// that handles it.
template <class Dialog>
struct HandlerEntry {
    int controlId;
    Notification notification;
    void (Dialog::*handler)();
};

// The low four bits of a system command are the platform's own; compare commands under this.
inline constexpr WPARAM kSystemCommandMask = 0xFFF0;

// A modal dialog built at run time from its template in res/. The controls are created in
// template order, which makes it the Tab order. A template placed at (0, 0) is centred as it
// opens, over its owner or, without one, on the screen. IDOK (the "Exit" or "OK" button, or
// Enter) ends it with IDOK, after the data exchange; IDCANCEL (Esc, the close box) with
// IDCANCEL. F1 issues the help command. Every handler runs through the one command dispatch.
class TemplateDialog {
public:
    // `templateId` must name a template of res/.
    TemplateDialog(int templateId, HWND owner);
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;
    virtual ~TemplateDialog() = default;

    // Runs the dialog until it ends; returns how it ended, or -1 when it could not be created.
    INT_PTR doModal();

    int templateId() const noexcept;

    // The dialog's window while it runs, else nullptr.
    HWND hwnd() const noexcept { return m_hwnd; }

protected:
    // Runs once, with every control in place, before the dialog is shown. Returns whether the
    // first tab stop is to get the focus.
    virtual bool initDialog();

    // Binds the wrapper members to their controls; runs first in initDialog() and again when
    // OK ends the dialog.
    virtual void dataExchange() {}

    // A command of the window menu, with the message's own parameters. Returns whether it was
    // handled; the rest go to the platform's default handling.
    virtual bool systemCommand(WPARAM id, LPARAM position);

    // WM_PAINT; returns whether it painted, else the platform paints.
    virtual bool paint() { return false; }

    // WM_DESTROY: the dialog and its controls are about to go.
    virtual void destroy() {}

    // The icon the platform shows while the minimised window is dragged, or nullptr.
    virtual HICON queryDragIcon() { return nullptr; }

    // Connects the handler table of class `Dialog`; call once, from its constructor.
    template <class Dialog>
    void connectHandlers(std::span<const HandlerEntry<Dialog>> table);

    // Points `wrapper` at control `id`, which must exist.
    void bindControl(int id, HWND& wrapper) const;

    // Runs `command` through the command dispatch, with this dialog as the owner of any report.
    template <class Command>
    void runCommand(Command&& command)
    {
        dispatchCommand(m_hwnd, std::forward<Command>(command));
    }

private:
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool command(int id, WORD notification);
    void centre();
    void OnOK();
    void OnCancel();

    static const HandlerEntry<TemplateDialog> kHandlerTable[];

    const res::DialogTemplate& m_template;
    HWND m_owner;
    HWND m_hwnd = nullptr;
    // Looks up the derived class's table; true when a row handled the command.
    std::function<bool(int id, WORD notification)> m_handlers;
};

template <class Dialog>
void TemplateDialog::connectHandlers(std::span<const HandlerEntry<Dialog>> table)
{
    Dialog* dialog = static_cast<Dialog*>(this);
    m_handlers = [this, dialog, table](int id, WORD notification) {
        for (const HandlerEntry<Dialog>& entry : table) {
            if (entry.controlId == id && static_cast<WORD>(entry.notification) == notification) {
                runCommand([dialog, handler = entry.handler] { (dialog->*handler)(); });
                return true;
            }
        }
        return false;
    };
}

}  // namespace win32
