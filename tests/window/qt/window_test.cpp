// The main window and the About box as the user meets them: layout, focus, keys, the window
// menu, help and the icon.

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "gui_support.h"
#include "res/resource.h"
#include "window/qt/packer_dlg.h"

using namespace gui_testing;

namespace {

// The pixel geometry below is the templates' dialog units at base units of 6 x 13: x * 6 / 4
// across and y * 13 / 8 down, rounded half away from zero, worked out by hand.
void checkBaseUnits(const window::TemplateDialog& dialog)
{
    // The expected sizes and positions further down hold at these base units alone, so the font
    // and the dialog are both checked. Another font would shift every control and fail the
    // geometry checks one by one, without naming the cause. A failed QCOMPARE returns from this
    // helper, not from its caller, which runs on with the test already marked as failed.
    const QFontMetrics metrics(dialog.font());
    QCOMPARE(QSize(metrics.averageCharWidth(), metrics.height()), QSize(6, 13));
    QCOMPARE(dialog.baseUnits(), QSize(6, 13));
}

// Takes the dialogs' common base class, so it serves the main window and the About box alike. The
// result is null when the id belongs to a control that is not a push button.
QPushButton* button(window::TemplateDialog& dialog, int id)
{
    return qobject_cast<QPushButton*>(dialog.control(id));
}

// Waits for exposure first and then for activation, because QApplication::focusWidget() is null
// while no window of the application has the focus, and most tests send their keys there. Callers
// must check the result: on a timeout it is false and the keys would have no target.
bool showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
}

}  // namespace

class WindowTest : public GuiTest {
    Q_OBJECT

private slots:
    void firstView()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));

        QCOMPARE(dlg.windowTitle(), QStringLiteral("Quorvane"));
        checkBaseUnits(dlg);
        // 239 * 6 / 4 = 358.5, which rounds up to 359; 159 * 13 / 8 = 258.375, which rounds down
        // to 258.
        QCOMPARE(dlg.size(), QSize(359, 258));  // 239 x 159 dialog units
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));

        // Every control where its template puts it; the dialog units in the comments.
        struct Placement {
            int id;
            QRect pixels;
        };
        // Position and size are each rounded by themselves. For the Exit button, 182 * 6 / 4 =
        // 273, 100 * 13 / 8 = 162.5 gives 163, 50 * 6 / 4 = 75 and 14 * 13 / 8 = 22.75 gives 23. A
        // right edge worked out from unrounded numbers can therefore differ by a pixel.
        const Placement placements[] = {
            {res::IDOK, QRect(273, 163, 75, 23)},           // 182, 100, 50, 14
            {res::IDC_FILE_LIST, QRect(11, 11, 257, 195)},  // 7, 7, 171, 120
            {res::IDC_MAKE_IMAGE, QRect(273, 98, 75, 23)},  // 182, 60, 50, 14
            {res::IDC_ADD_FILES, QRect(273, 33, 75, 23)},   // 182, 20, 50, 14
            {res::IDC_PROGRESS, QRect(11, 211, 338, 23)},   // 7, 130, 225, 14
            {res::IDC_BUDGET, QRect(11, 241, 338, 13)},     // 7, 148, 225, 8
        };
        for (const Placement& p : placements) {
            QWidget* control = dlg.control(p.id);
            // Stops here with the control's id in the message when the lookup fails, before the
            // pointer is used.
            QVERIFY2(control, qPrintable(QString::number(p.id)));
            QCOMPARE(control->geometry(), p.pixels);
        }
        QCOMPARE(button(dlg, res::IDOK)->text(), QStringLiteral("Exit"));
        QCOMPARE(button(dlg, res::IDC_MAKE_IMAGE)->text(), QStringLiteral("Make Image"));
        QCOMPARE(button(dlg, res::IDC_ADD_FILES)->text(), QStringLiteral("Add Files"));

        auto* list = qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
        QVERIFY(list);
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Selected Files"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Size"));
        QCOMPARE(list->headerItem()->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!list->isHeaderHidden());
        QCOMPARE(list->columnWidth(1), 60);  // 40 dialog units
        // The two columns together fill the viewport exactly, so the name column gets what the
        // fixed 60 pixels leave over and there is nothing to scroll sideways. The header length is
        // compared as well, since it would also count a further or wider section.
        QCOMPARE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
        QCOMPARE(list->header()->length(), list->viewport()->width());
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!list->rootIsDecorated());
        QVERIFY(!list->isSortingEnabled());
        QVERIFY(!list->header()->sectionsClickable());
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

        auto* bar = qobject_cast<QProgressBar*>(dlg.control(res::IDC_PROGRESS));
        QVERIFY(bar);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QVERIFY(!bar->isTextVisible());

        auto* budget = qobject_cast<QLabel*>(dlg.control(res::IDC_BUDGET));
        QVERIFY(budget);
        // With an empty list 320 bytes are already taken, and 131,072 - 320 = 130,752 are left.
        // The text goes through fromUtf8 because of the middle dots, which are not ASCII.
        QCOMPARE(budget->text(), QString::fromUtf8("0 of 15 files \u00B7 320 of 131,072 bytes "
                                                   "\u00B7 130,752 left"));
        // Without a focus policy the label stays out of the Tab order that tabOrderAndFocus()
        // walks through.
        QCOMPARE(budget->focusPolicy(), Qt::NoFocus);

        const QRect screen = dlg.screen()->availableGeometry();
        // The frame is measured, not the client area, so the title bar counts towards the
        // centring. One pixel of slack covers the rounding when an odd size such as 359 is halved.
        QVERIFY2(qAbs(dlg.frameGeometry().center().x() - screen.center().x()) <= 1 &&
                     qAbs(dlg.frameGeometry().center().y() - screen.center().y()) <= 1,
                 "the window opens centred on the screen");

        dlg.reject();
    }

    // At 2x scale a title bar asks for 64 pixels: the art, not the 32-pixel image blown up.
    void windowIconHasEverySize()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        const QIcon icon = dlg.windowIcon();
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping,
        // and would split the list at its commas into extra macro arguments.
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
        const QImage art(QStringLiteral(":/icons/quorvane-32.png"));
        for (const int size : {64, 128}) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            // QIcon hands out a smaller pixmap rather than enlarge one, so a missing 64 or 128
            // pixel image would show up here as a wrong size. Both sides are then brought to one
            // format, because images of different formats do not compare equal.
            QCOMPARE(image.size(), QSize(size, size));
            // The larger art is the 32-pixel art with each pixel repeated, never smoothed.
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                     art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_ARGB32));
        }
        dlg.reject();
    }

    // What a screen reader reads for each control; nothing on the screen changes.
    void accessibleNames()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        // The "(none)" text keeps an object without any accessible interface apart from one whose
        // name is merely empty.
        const auto name = [](QObject* object) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
            return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        const auto role = [](QObject* object) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
            return accessible ? accessible->role() : QAccessible::NoRole;
        };
        QCOMPARE(name(dlg.control(res::IDC_FILE_LIST)), QStringLiteral("Selected Files"));
        QCOMPARE(name(dlg.control(res::IDC_PROGRESS)), QStringLiteral("Progress"));
        QCOMPARE(role(dlg.control(res::IDC_PROGRESS)), QAccessible::ProgressBar);
        QCOMPARE(name(dlg.control(res::IDOK)), QStringLiteral("Exit"));
        QCOMPARE(name(dlg.control(res::IDC_MAKE_IMAGE)), QStringLiteral("Make Image"));
        QCOMPARE(name(dlg.control(res::IDC_ADD_FILES)), QStringLiteral("Add Files"));
        QCOMPARE(name(&dlg), QStringLiteral("Quorvane"));
        auto* bar = qobject_cast<QProgressBar*>(dlg.control(res::IDC_PROGRESS));
        // The bar has an accessible name, yet still draws no text of its own.
        QVERIFY(!bar->isTextVisible());

        // Opened with show() and not exec(), so the test carries on in the next line instead of
        // waiting in the box's own event loop.
        CAboutBox about(&dlg);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QStringList iconNames;
        // The icon is found by its role, not by its position or pixmap. Labels that report another
        // role, such as static text, are passed over, so the list must end up with exactly one
        // name.
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (role(label) == QAccessible::Graphic)
                iconNames << name(label);
        }
        QCOMPARE(iconNames, QStringList{QStringLiteral("Quorvane")});
        about.reject();
        dlg.reject();
    }

    // The list shows its selection only while it has the focus.
    void selectionShowsOnlyWithTheFocus()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        auto* list = qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
        // The row goes straight into the tree widget, without the file dialog, because only its
        // drawing matters here. The list takes ownership of the item.
        auto* item = new QTreeWidgetItem({QStringLiteral("/index.htm")});
        list->addTopLevelItem(item);
        item->setSelected(true);
        // The application's palette for this kind of widget is the yardstick, not list->palette(),
        // which would carry along any colours set on the list itself.
        const QPalette standard = QApplication::palette(list);
        const QColor highlight = standard.color(QPalette::Active, QPalette::Highlight);
        const QColor base = standard.color(QPalette::Active, QPalette::Base);
        // If the two colours were the same, the checks below could not tell a shown selection from
        // a hidden one.
        QVERIFY(highlight != base);
        // The row's colour at its right end, clear of the name.
        const auto rowColour = [&] {
            // Both the row's rectangle and the grabbed image are in viewport coordinates, so the
            // header above does not offset the sample point. Each call grabs afresh and so sees
            // the current focus state.
            const QRect row = list->visualItemRect(item);
            const QImage image = list->viewport()->grab().toImage();
            return image.pixelColor(list->viewport()->width() - 4, row.center().y());
        };
        // The style shades the highlight by a step or two.
        const auto highlighted = [&](const QColor& colour) {
            return qAbs(colour.red() - highlight.red()) <= 4 &&
                   qAbs(colour.green() - highlight.green()) <= 4 &&
                   qAbs(colour.blue() - highlight.blue()) <= 4;
        };

        list->setFocus(Qt::TabFocusReason);
        QVERIFY(list->hasFocus());
        QVERIFY2(highlighted(rowColour()), qPrintable(rowColour().name()));
        // Tab takes the focus to another control while the window stays active, so the change in
        // colour comes from the list losing the focus and not from the window losing activation.
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(!list->hasFocus());
        // The item must remain selected: what goes away is the drawing of the selection, not the
        // selection. Otherwise the plain base colour on the next line would prove nothing.
        QVERIFY(item->isSelected());
        QCOMPARE(rowColour(), base);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(list->hasFocus());
        QVERIFY2(highlighted(rowColour()), qPrintable(rowColour().name()));
        dlg.reject();
    }

    void iconsHaveSixteenColours_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::newRow("16") << QStringLiteral(":/icons/quorvane-16.png") << 16;
        QTest::newRow("32") << QStringLiteral(":/icons/quorvane-32.png") << 32;
    }
    void iconsHaveSixteenColours()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage image(path);
        QCOMPARE(image.size(), QSize(size, size));
        // This check has to come before the colour count. colorCount() is 0 for an image without a
        // colour table, so a true-colour icon would slip through the limit of 16.
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= 16);
    }

    void tabOrderAndFocus()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        QPushButton* exit = button(dlg, res::IDOK);
        QVERIFY(exit->isDefault());
        QCOMPARE(QApplication::focusWidget(), exit);

        // The template's order, not the buttons' places from top to bottom.
        const QList<QWidget*> order = {dlg.control(res::IDC_FILE_LIST),
                                       dlg.control(res::IDC_MAKE_IMAGE),
                                       dlg.control(res::IDC_ADD_FILES), exit};
        // The focus starts on Exit, the last entry, so the first Tab must wrap round to the list,
        // and four presses make one full circle back to Exit. The Backtab after the loop then
        // steps back from Exit to Add Files.
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dlg.control(res::IDC_ADD_FILES));
        dlg.reject();
    }

    void endingTheWindow_data()
    {
        QTest::addColumn<int>("focusId");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter at start")
            << res::IDOK << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad Enter") << res::IDOK << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Enter in the list")
            << res::IDC_FILE_LIST << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Esc") << res::IDOK << int(Qt::Key_Escape) << int(QDialog::Rejected);
        // Key 0 marks the row that sends no key and calls close() instead.
        QTest::newRow("close box") << res::IDOK << 0 << int(QDialog::Rejected);
    }
    void endingTheWindow()
    {
        QFETCH(int, focusId);
        QFETCH(int, key);
        QFETCH(int, result);
        CPackerDlg dlg;
        // exec() blocks until the dialog ends, so the user's part is queued beforehand and runs
        // once the dialog's event loop is going.
        QTimer::singleShot(0, &dlg, [&] {
            // Accepted is 1 and Rejected is 0, so -1 can match no row. It marks a window that did
            // not become active, while -2 further down marks a key or close that had no effect.
            if (!QTest::qWaitForWindowActive(&dlg))
                return dlg.done(-1);
            QWidget* focus = dlg.control(focusId);
            focus->setFocus(Qt::TabFocusReason);
            if (key == 0)
                dlg.close();
            else
                QTest::keyClick(focus, Qt::Key(key));
            if (dlg.isVisible())  // the key did nothing; end the run so the test can fail
                dlg.done(-2);
        });
        QCOMPARE(dlg.exec(), result);
    }

    void windowMenuOpensAbout_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right button") << QStringLiteral("mouse");
        QTest::newRow("Menu key") << QStringLiteral("menu");
        QTest::newRow("Shift+F10") << QStringLiteral("shift+f10");
    }
    void windowMenuOpensAbout()
    {
        QFETCH(QString, how);
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        // The click lands at x = 359 - 5 = 354, right of the controls, which end by x = 349, so
        // the dialog itself receives it. It goes to the window handle, as real mouse input does,
        // so that Qt can turn it into a context menu event.
        if (how == QLatin1String("mouse"))
            QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {},
                              QPoint(dlg.width() - 5, dlg.height() / 2));
        else if (how == QLatin1String("menu"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);

        QMenu* menu = nullptr;
        // The menu may come up only after further events are handled, so the test polls for the
        // active popup. The pointer is kept for the checks and for the key press that follow.
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QVERIFY(actions[0]->isSeparator());
        QCOMPARE(actions[1]->text(), QStringLiteral("&About Quorvane..."));
        // The command id travels in the action's data, which is also how systemCommands() feeds in
        // ids of its own.
        QCOMPARE(actions[1]->data().toUInt(), res::IDM_ABOUT);

        bool aboutSeen = false;
        // Set up before About is picked, because the handler has to act while the box is open: it
        // is the handler's Esc that ends the box.
        ModalWatcher watcher("CAboutBox", [&](QWidget* widget) {
            aboutSeen = true;
            QCOMPARE(widget->parentWidget(), &dlg);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // Its access key picks it.
        QTest::keyClick(menu, Qt::Key_A);
        QVERIFY(QTest::qWaitFor([&] { return aboutSeen; }));
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
        // Esc ended the About box alone; the main window must not have been rejected along with
        // it.
        QVERIFY(dlg.isVisible());
        dlg.reject();
    }

    void aboutBox_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << QStringLiteral("click") << int(QDialog::Accepted);
        QTest::newRow("Enter") << QStringLiteral("enter") << int(QDialog::Accepted);
        QTest::newRow("Esc") << QStringLiteral("esc") << int(QDialog::Rejected);
        QTest::newRow("close box") << QStringLiteral("close") << int(QDialog::Rejected);
    }
    // The box the window menu opens, read and ended as the user does.
    void aboutBox()
    {
        QFETCH(QString, end);
        QFETCH(int, result);
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        QMenu* menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));

        bool allSeen = false;
        // Neither Accepted nor Rejected, so the comparison at the end fails if the box was not
        // seen to close.
        int ended = -1;
        ModalWatcher watcher("CAboutBox", [&](QWidget* widget) {
            // The cast itself checks nothing; it relies on the class name given to the watcher.
            auto* about = static_cast<CAboutBox*>(widget);
            // The focus checks and key presses below need the box to be active. A failed check in
            // this handler returns from the lambda only, and the test body looks for that
            // afterwards with currentTestFailed().
            QVERIFY(QTest::qWaitForWindowActive(about));
            QCOMPARE(about->parentWidget(), &dlg);
            QCOMPARE(about->windowTitle(), QStringLiteral("About Quorvane"));
            checkBaseUnits(*about);
            // 235 * 6 / 4 = 352.5, which rounds to 353; 55 * 13 / 8 = 89.375, which rounds to 89.
            QCOMPARE(about->size(), QSize(353, 89));  // 235 x 55 dialog units
            // The horizontal and vertical distances are added up, so 2 allows one pixel of
            // rounding in each direction.
            QVERIFY2((about->frameGeometry().center() - dlg.frameGeometry().center())
                             .manhattanLength() <= 2,
                     "the About box opens centred over the main window");

            QStringList texts;
            QImage icon;
            for (QLabel* label : about->findChildren<QLabel*>()) {
                // Labels with a pixmap are taken for the icon and the rest for text. The later
                // checks for a 32 x 32 icon and exactly two texts catch a label that is missing or
                // of the wrong kind.
                if (!label->pixmap().isNull()) {
                    icon = label->pixmap().toImage();
                    // At 11, 17 dialog units, the size of its icon.
                    QCOMPARE(label->geometry(), QRect(17, 28, 32, 32));
                } else {
                    texts << label->text();
                    // 40, 10 and 40, 25 dialog units, each 119 x 8.
                    const int y = label->text() == QStringLiteral("Quorvane Version 1.0") ? 16 : 41;
                    // 40 * 6 / 4 = 60; 10 * 13 / 8 = 16.25 gives 16 and 25 * 13 / 8 = 40.625 gives
                    // 41; 119 * 6 / 4 = 178.5 gives 179; 8 * 13 / 8 = 13.
                    QCOMPARE(label->geometry(), QRect(60, y, 179, 13));
                }
            }
            QCOMPARE(icon.size(), QSize(32, 32));
            // The art is converted to the format of the label's image, as a difference in format
            // alone would make the two unequal.
            QCOMPARE(
                icon,
                QImage(QStringLiteral(":/icons/quorvane-32.png")).convertToFormat(icon.format()));
            QCOMPARE(texts.size(), 2);
            QVERIFY(texts.contains(QStringLiteral("Quorvane Version 1.0")));
            // With the version line taken out, one text is left for first(). Working this way
            // keeps the check independent of the order in which findChildren() returns the labels.
            texts.removeAll(QStringLiteral("Quorvane Version 1.0"));
            QVERIFY(texts.first().contains(QStringLiteral("2026")));

            QPushButton* ok = button(*about, res::IDOK);
            QVERIFY(ok);
            QCOMPARE(ok->geometry(), QRect(267, 11, 75, 23));  // 178, 7, 50, 14
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            QCOMPARE(QApplication::focusWidget(), ok);
            // Counts every child that Tab can reach. With OK as the single stop, the Tab press
            // below has nowhere else to go and must leave the focus where it is.
            QList<QWidget*> tabStops;
            for (QWidget* child : about->findChildren<QWidget*>()) {
                if (child->focusPolicy() & Qt::TabFocus)
                    tabStops << child;
            }
            QCOMPARE(tabStops, QList<QWidget*>{ok});
            QTest::keyClick(ok, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), ok);

            // F1 here, too, asks for help, which is not there.
            const BoxSeen help = readBoxDuring([&] { QTest::keyClick(ok, Qt::Key_F1); });
            QVERIFY2(help.problems.isEmpty(), qPrintable(help.problems));
            QVERIFY(help.shown);
            QCOMPARE(help.text, QStringLiteral("Failed to launch help."));
            QCOMPARE(help.icon, QMessageBox::Warning);
            // The message belongs to the About box, not to the main window behind it, so closing
            // it leads back to About.
            QCOMPARE(help.owner, about);
            QVERIFY(about->isVisible());
            // Reached only when each check above has passed, as a failed one leaves the lambda
            // early.
            allSeen = true;

            if (end == QLatin1String("click"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else if (end == QLatin1String("enter"))
                QTest::keyClick(ok, Qt::Key_Return);
            else if (end == QLatin1String("esc"))
                QTest::keyClick(ok, Qt::Key_Escape);
            else
                about->close();
            // The result is read inside the handler, where the pointer to the box is at hand. If
            // the box is still visible, ended keeps its -1 and the test fails.
            if (!about->isVisible())
                ended = about->result();
        });
        // Its access key picks it.
        QTest::keyClick(menu, Qt::Key_A);
        QVERIFY(QTest::qWaitFor([&] { return watcher.handled(); }));
        // Stops at the first failure from inside the handler, so that allSeen and ended do not add
        // misleading failures of their own.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
        QVERIFY(allSeen);
        QCOMPARE(ended, result);
        QVERIFY(dlg.isVisible());
        dlg.reject();
    }

    void helpInTheMainWindow_data()
    {
        QTest::addColumn<int>("focusId");
        QTest::newRow("on Exit") << res::IDOK;
        QTest::newRow("in the list") << res::IDC_FILE_LIST;
    }
    void helpInTheMainWindow()
    {
        QFETCH(int, focusId);
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        dlg.control(focusId)->setFocus(Qt::TabFocusReason);
        const BoxSeen help = readBoxDuring([&] { QTest::keyClick(dlg.focusWidget(), Qt::Key_F1); });
        QVERIFY2(help.problems.isEmpty(), qPrintable(help.problems));
        QVERIFY(help.shown);
        QCOMPARE(help.text, QStringLiteral("Failed to launch help."));
        QCOMPARE(help.icon, QMessageBox::Warning);
        QCOMPARE(help.caption, QApplication::applicationName());
        QCOMPARE(help.buttonCount, 1);
        QVERIFY(help.hasOk);
        QCOMPARE(help.owner, &dlg);
        QVERIFY(dlg.isVisible());
        // Once the message is closed, the focus must be back on the control that had it when F1
        // was pressed.
        QCOMPARE(dlg.focusWidget(), dlg.control(focusId));

        // With a modifier held, F1 is not the help key.
        const BoxSeen none = readBoxDuring(
            [&] { QTest::keyClick(dlg.focusWidget(), Qt::Key_F1, Qt::ShiftModifier); });
        QVERIFY(!none.shown);
        dlg.reject();
    }

    // Checks the paint handler's own drawing: the window is rendered into a pixmap without its
    // child controls, since Linux window managers do not paint a minimised window at all.
    void minimisedWindowShowsItsIcon()
    {
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        auto paintedCentre = [&] {
            QPixmap canvas(dlg.size());
            // Magenta stands out from the window's own colours, so any part the paint handler
            // leaves untouched spoils the comparison.
            canvas.fill(Qt::magenta);
            dlg.render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            // Centres a 32 pixel icon: (359 - 32 + 1) / 2 = 164 across, and (258 - 32 + 1) / 2 =
            // 113 down, with the half dropped by integer division.
            const int x = (dlg.width() - 32 + 1) / 2;
            const int y = (dlg.height() - 32 + 1) / 2;
            return canvas.copy(x, y, 32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        };
        QImage expected(32, 32, QImage::Format_RGB32);
        // Starting from the window colour lets transparent parts of the icon show the same
        // background as in the real window.
        expected.fill(dlg.palette().window().color());
        {
            // The inner block ends the painter before the image is compared, so the drawing is
            // complete and nothing still holds the image open.
            QPainter painter(&expected);
            painter.drawImage(0, 0, QImage(QStringLiteral(":/icons/quorvane-32.png")));
        }
        // The icon must not be there in the normal state. Without this check, a window that drew
        // it at all times would pass as well.
        QVERIFY(paintedCentre() != expected);

        dlg.showMinimized();
        // The window manager may apply the new state with a delay, and rendering too early would
        // capture the normal window.
        QVERIFY(QTest::qWaitFor([&] { return dlg.isMinimized(); }));
        QCOMPARE(paintedCentre(), expected);
        dlg.reject();
    }

    void systemCommands_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<bool>("opensAbout");
        QTest::newRow("About, with the platform's low bits set") << 0x0013u << true;
        QTest::newRow("Close") << window::kCloseCommand << false;
    }
    void systemCommands()
    {
        QFETCH(uint, id);
        QFETCH(bool, opensAbout);
        CPackerDlg dlg;
        QVERIFY(showAndActivate(dlg));
        QMenu* menu = dlg.findChild<QMenu*>();
        QVERIFY(menu);
        // The menu does not own an action added this way. Declared after the dialog, the action is
        // destroyed first and takes itself out of the menu while that still exists.
        QAction command(QStringLiteral("command"));
        command.setData(id);
        menu->addAction(&command);

        bool aboutSeen = false;
        ModalWatcher watcher("CAboutBox", [&](QWidget* widget) {
            // Accepting the box here lets its modal loop end, so that trigger() can return to the
            // test.
            aboutSeen = true;
            static_cast<QDialog*>(widget)->accept();
        });
        // trigger() runs the connected code before it returns, which is why aboutSeen can be
        // compared on the next line without waiting.
        command.trigger();
        QCOMPARE(aboutSeen, opensAbout);
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
        // Close, which the platform handles, ends the window as the close box does.
        QCOMPARE(dlg.isVisible(), opensAbout);
        if (!opensAbout)
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        dlg.reject();
    }
};

// Supplies main() with a QApplication and runs the private slots as tests, calling a slot once for
// each row of its _data partner. The .moc file has to be included because the Q_OBJECT class is
// defined in a source file, not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
