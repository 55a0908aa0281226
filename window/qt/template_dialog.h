#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <utility>
#include <vector>

#include "window/dialog.h"

class QMenu;
class QAction;

namespace res {
struct ControlTemplate;
struct DialogTemplate;
}  // namespace res

namespace window {

// A fixed-size Qt dialog built from its template in res/, the view of a window::Dialog. The
// controls are created in template order, which makes it the Tab order, and are placed by
// converting the template's dialog units with the dialog font's base units. Every button's
// click, F1, and the commands of the window menu (shown as the context menu: right button,
// the Menu key or Shift+F10) go to the core; Esc and the close box reject the dialog.
class TemplateDialog : public QDialog, protected virtual DialogView {
    Q_OBJECT

public:
    // `templateId` must name a template of res/.
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    // The control with `id`, or nullptr when the template has none.
    QWidget* control(int id) const;

    // The dialog font's average character width and character height, in pixels.
    QSize baseUnits() const noexcept { return m_baseUnits; }

protected:
    // The logic this dialog shows.
    virtual Dialog& core() = 0;

    // Runs once, just before the dialog is first shown, with every control in place.
    virtual void initDialog() {}

    // The window menu, or nullptr when the template gives the dialog none.
    QMenu* systemMenu() const noexcept { return m_systemMenu; }

    void endDialog(int result) override;
    void showReport(const Report& report) override;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onSystemMenuTriggered(QAction* action);
    void createControl(const res::ControlTemplate& control);
    void popUpSystemMenu(const QPoint& globalPosition);

    const res::DialogTemplate& m_template;
    QSize m_baseUnits;
    std::vector<std::pair<int, QWidget*>> m_controls;
    QMenu* m_systemMenu = nullptr;
    bool m_initialised = false;
};

// Icon `id` with its 16, 32, 64 and 128 pixel images; a null icon when there is no such icon.
QIcon loadIcon(int id);

// String `id` of the string table; empty when there is none.
QString loadString(int id);

// Shows `report` in a box owned by `owner`, captioned with the application's name, and returns
// when the user has closed it. Qt has no system-modal box: every box is application-modal.
void showReport(QWidget* owner, const Report& report);

}  // namespace window
