/*
 * Routes button notifications, window-menu commands and F1 to their handlers through run(), so
 * that what escapes one is shown as a report by the view.
 */
#include "window/dialog.h"

#include "res/resource.h"

namespace window {

const HandlerEntry<Dialog> Dialog::kHandlerTable[] = {
    {res::IDOK, Notification::Clicked, &Dialog::OnOK},
    {res::IDCANCEL, Notification::Clicked, &Dialog::OnCancel},
};

bool Dialog::command(int controlId, Notification notification)
{
    // The derived class's table comes first, so its row for IDOK or IDCANCEL replaces the base
    // one.
    if (m_handlers && m_handlers(controlId, notification))
        return true;
    for (const HandlerEntry<Dialog>& entry : kHandlerTable) {
        if (entry.controlId == controlId && entry.notification == notification) {
            run([this, handler = entry.handler] { (this->*handler)(); });
            return true;
        }
    }
    return false;
}

bool Dialog::systemCommand(unsigned id)
{
    // Stays false if onSystemCommand() throws, as the assignment is then never reached.
    bool handled = false;
    run([&] { handled = onSystemCommand(id); });
    return handled;
}

void Dialog::help()
{
    run([this] { m_view.showReport(helpReport()); });
}

void Dialog::OnOK()
{
    m_view.endDialog(res::IDOK);
}

void Dialog::OnCancel()
{
    m_view.endDialog(res::IDCANCEL);
}

}  // namespace window
