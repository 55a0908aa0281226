#pragma once

#include <functional>
#include <span>
#include <utility>

#include "window/report.h"

namespace window {

// What a control reports to its dialog.
enum class Notification {
    Clicked,  // a button was clicked, or pressed with the keyboard
};

// One row of a dialog class's handler table: the control, what it reports and the member that
// handles it.
template <class Dialog>
struct HandlerEntry {
    int controlId;
    Notification notification;
    void (Dialog::*handler)();
};

// The low four bits of a system command are the platform's own; compare commands under this.
inline constexpr unsigned kSystemCommandMask = 0xFFF0;
inline constexpr unsigned kCloseCommand = 0xF060;

// What a dialog's toolkit does for it.
class DialogView {
public:
    // Ends the modal run with `result` (IDOK, IDCANCEL).
    virtual void endDialog(int result) = 0;
    // Shows `report` in a box owned by the dialog and returns when the user has closed it.
    virtual void showReport(const Report& report) = 0;

protected:
    ~DialogView() = default;
};

// What a dialog does, whatever toolkit draws it: its handler table, the OK and Cancel buttons,
// the help command, and the one place every command runs through, which turns what escapes a
// command into the report its view shows.
class Dialog {
public:
    explicit Dialog(DialogView& view) : m_view(view) {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog() = default;

    // A control's notification: runs the handler that the class's table, or else the base
    // table (IDOK ends the dialog with IDOK, IDCANCEL with IDCANCEL), gives for it. Returns
    // whether a row handled it.
    bool command(int controlId, Notification notification);

    // A window-menu command, unmasked. Returns whether it was handled; the rest are left to the
    // platform (move, close and the like).
    bool systemCommand(unsigned id);

    // F1: there is no help engine, so it says so.
    void help();

    // Runs `command` and shows what escapes it through the view.
    template <class Command>
    void run(Command&& command)
    {
        runCommand(std::forward<Command>(command),
                   [this](const Report& report) { m_view.showReport(report); });
    }

protected:
    // Sets the handler table of class `Dialog`, looked up before the base table; call once,
    // from its constructor.
    template <class Derived>
    void setHandlers(std::span<const HandlerEntry<Derived>> table);

    virtual bool onSystemCommand(unsigned) { return false; }

private:
    void OnOK();
    void OnCancel();

    static const HandlerEntry<Dialog> kHandlerTable[];

    DialogView& m_view;
    std::function<bool(int, Notification)> m_handlers;
};

template <class Derived>
void Dialog::setHandlers(std::span<const HandlerEntry<Derived>> table)
{
    Derived* dialog = static_cast<Derived*>(this);
    m_handlers = [this, dialog, table](int id, Notification notification) {
        for (const HandlerEntry<Derived>& entry : table) {
            if (entry.controlId == id && entry.notification == notification) {
                run([dialog, handler = entry.handler] { (dialog->*handler)(); });
                return true;
            }
        }
        return false;
    };
}

}  // namespace window
