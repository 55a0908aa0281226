#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <span>
#include <utility>
#include <vector>

#include "ui/dispatch.h"

class QMenu;
class QAction;

namespace res {
struct ControlTemplate;
struct DialogTemplate;
}  // namespace res

namespace ui {

// What a control reports to its dialog.
enum class Notification {
    Clicked,  // a button was clicked, or pressed with the keyboard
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
inline constexpr unsigned kSystemCommandMask = 0xFFF0;
inline constexpr unsigned kCloseCommand = 0xF060;

// A fixed-size dialog built from its template in res/. The controls are created in template
// order, which makes it the Tab order, and are placed by converting the template's dialog
// units with the dialog font's base units. A button with the id IDOK accepts the dialog and
// one with IDCANCEL rejects it; Esc and the close box reject it too. F1 issues the help
// command. A dialog whose template has a window menu shows it as its context menu (right
// button, the Menu key or Shift+F10), and its commands go to systemCommand(). Every handler
// runs through the window's one command dispatch.
class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    // `templateId` must name a template of res/.
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    int templateId() const noexcept;

    // The control with `id`, or nullptr when the template has none.
    QWidget* control(int id) const;

    // The dialog font's average character width and character height, in pixels.
    QSize baseUnits() const noexcept { return m_baseUnits; }

    // A rectangle in dialog units, in pixels.
    QRect mapDialogRect(const QRect& dialogUnits) const noexcept;

protected:
    // Runs once, just before the dialog is first shown, with every control in place. Returns
    // whether the first tab stop is to get the focus.
    virtual bool initDialog();

    // Binds the wrapper members to their controls; runs first in initDialog() and again when
    // OK ends the dialog.
    virtual void dataExchange() {}

    // A command of the window menu, unmasked. The base class closes the dialog on Close and
    // ignores the rest.
    virtual void systemCommand(unsigned id);

    // The window menu, or nullptr when the template gives the dialog none.
    QMenu* systemMenu() const noexcept { return m_systemMenu; }

    // Connects the handler table of class `Dialog`, each row's control a button the template
    // has; call once, from its constructor.
    template <class Dialog>
    void connectHandlers(std::span<const HandlerEntry<Dialog>> table);

    // Points `wrapper` at control `id`, which must be a `Widget`.
    template <class Widget>
    void bindControl(int id, Widget*& wrapper) const
    {
        wrapper = qobject_cast<Widget*>(control(id));
        Q_ASSERT_X(wrapper, "bindControl", "no control of that id and class");
    }

    // Runs `command` through the window's command dispatch, with this dialog as the owner of
    // any report.
    template <class Command>
    void runCommand(Command&& command)
    {
        dispatchCommand(this, std::forward<Command>(command));
    }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnOK();
    void OnCancel();
    void onSystemMenuTriggered(QAction* action);
    void createControl(const res::ControlTemplate& control);
    void popUpSystemMenu(const QPoint& globalPosition);

    static const HandlerEntry<TemplateDialog> kHandlerTable[];

    const res::DialogTemplate& m_template;
    QSize m_baseUnits;
    std::vector<std::pair<int, QWidget*>> m_controls;
    QMenu* m_systemMenu = nullptr;
    bool m_initialised = false;
};

template <class Dialog>
void TemplateDialog::connectHandlers(std::span<const HandlerEntry<Dialog>> table)
{
    Dialog* dialog = static_cast<Dialog*>(this);
    for (const HandlerEntry<Dialog>& entry : table) {
        auto* button = qobject_cast<QAbstractButton*>(control(entry.controlId));
        Q_ASSERT_X(button, "connectHandlers", "no button of that id");
        const auto handler = entry.handler;
        switch (entry.notification) {
        case Notification::Clicked:
            connect(button, &QAbstractButton::clicked, this, [this, dialog, handler] {
                runCommand([dialog, handler] { (dialog->*handler)(); });
            });
            break;
        }
    }
}

}  // namespace ui
