// The list a user fixes in the window: the budget line, the Size column and marked rows, the
// list's keys and context menu, files dropped from a file manager, and list files saved and
// opened through the real file dialog.

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "gui_support.h"
#include "hex.h"
#include "res/resource.h"
#include "window/qt/packer_dlg.h"

using namespace gui_testing;

namespace {

QTreeWidget* fileList(CPackerDlg& dlg)
{
    // The cast gives null if the control is of another class, and the helpers below use the result
    // unchecked, so a changed widget type has to be followed here.
    return qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
}

QString budget(CPackerDlg& dlg)
{
    // This is the text as displayed, which loses its middle when it is too long for the line; the
    // tool tip keeps the whole.
    return qobject_cast<QLabel*>(dlg.control(res::IDC_BUDGET))->text();
}

QPushButton* button(CPackerDlg& dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg.control(id));
}

QStringList rows(CPackerDlg& dlg)
{
    QStringList texts;
    for (int row = 0; row < fileList(dlg)->topLevelItemCount(); ++row)
        texts << fileList(dlg)->topLevelItem(row)->text(0);
    return texts;
}

void clickRow(CPackerDlg& dlg, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTreeWidget* list = fileList(dlg);
    // visualItemRect() answers in the viewport's coordinates, so the click goes to the viewport
    // and not to the list around it. The row has to be scrolled into view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->topLevelItem(row)).center());
}

// Opens the list's context menu with the right button and hands it to `use`, which closes it.
void withListMenu(CPackerDlg& dlg, const std::function<void(QMenu*)>& use)
{
    bool seen = false;
    // Queued before the click, because the menu may run an event loop of its own inside the click;
    // the timer then fires there. A failed wait leaves just this lambda, so `seen` stays false and
    // the check at the end fails as well.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        seen = true;
        use(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    });
    // Through the window, as the platform delivers it, so that Qt makes it a context menu event.
    QWidget* viewport = fileList(dlg)->viewport();
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, viewport->mapTo(&dlg, QPoint(5, 5)));
    QVERIFY(seen);
}

// Answers the next list file dialog with `path`.
void answerListDialog(const QString& path, const std::function<void()>& open)
{
    // Saving and opening share this handler, since both dialogs take the file's name in the same
    // box. A failed check inside it returns with the dialog open, and the watcher then closes and
    // notes it.
    ModalWatcher watcher("QFileDialog", [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // The callers pass an absolute path, which names the same file whichever folder the dialog
        // opened in, so no folder has to be set first.
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    open();
    QCOMPARE(watcher.unexpected(), QString());
    // Tells that a dialog came up at all: with none, unexpected() is empty as well.
    QVERIFY(watcher.handled());
}

}  // namespace

// Each test builds its own CPackerDlg, fills the list through the file dialog or a drop, and reads
// results from the controls and the disk. The byte counts expected below follow from the files
// that init() writes.
class ListTest : public GuiTest {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test finds init() by name, so this one takes the place of the inherited slot and has
        // to call it. It goes first because the relative paths below depend on the fresh current
        // directory.
        GuiTest::init();
        QVERIFY(QDir().mkdir(QStringLiteral("web")));
        // The three files hold 9, 1000 and 6 bytes; changing a length changes the budget figures
        // in the tests.
        writeFile(QStringLiteral("web/index.htm"), "<p>hi</p>");
        writeFile(QStringLiteral("web/typo.htm"), QByteArray(1000, 'x'));
        writeFile(QStringLiteral("web/logo.gif"), "GIF89a");
    }

    void deleteThenMakeImageWritesTheRemainingFiles()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const FileDialogSeen seen = pickFiles(
            button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
            {QStringLiteral("index.htm"), QStringLiteral("typo.htm"), QStringLiteral("logo.gif")});
        QCOMPARE(seen.problems, QString());
        // An empty list already counts 320 bytes, so the three files give 320 + 9 + 1000 + 6 =
        // 1,335, and 131,072 - 1,335 leaves 129,737.
        QCOMPARE(budget(dlg), QString::fromUtf8("3 of 15 files \u00B7 1,335 of 131,072 bytes "
                                                "\u00B7 129,737 left"));
        QCOMPARE(fileList(dlg)->topLevelItem(1)->text(1), QStringLiteral("1,000"));

        fileList(dlg)->setFocus();
        // Rows keep the order in which the names were typed, so row 1 is typo.htm.
        clickRow(dlg, 1);
        QTest::keyClick(fileList(dlg), Qt::Key_Delete);
        QCOMPARE(rows(dlg),
                 (QStringList{QStringLiteral("/index.htm"), QStringLiteral("/logo.gif")}));
        const BoxSeen box = readBoxDuring(
            [&] { QTest::mouseClick(button(dlg, res::IDC_MAKE_IMAGE), Qt::LeftButton); });
        QCOMPARE(box.text, QStringLiteral("Complete"));
        // Add Files made web/ the current directory.
        const testing_support::Bytes expected = testing_support::twoFilesImage();
        QCOMPARE(
            readFile(m_folder->filePath(QStringLiteral("web/a.bin"))),
            QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
        // Time to take the README's screenshot of the window as a build leaves it.
        if (const QString shot = qEnvironmentVariable("QUORVANE_SCREENSHOT"); !shot.isEmpty())
            dlg.grab().save(shot);
        // The result takes the place of the budget on the same line. The two remaining files count
        // 320 + 9 + 6 = 335 bytes, and the written image is four bytes larger.
        QCOMPARE(budget(dlg), QStringLiteral("Wrote ") +
                                  m_folder->filePath(QStringLiteral("web/a.bin")) +
                                  QStringLiteral(", 339 bytes"));
        dlg.reject();
    }

    void theBudgetLineNamesAReferenceThePagesWouldMiss()
    {
        // The reference differs from logo.gif in its capital letter alone, so this shows that
        // names are compared with regard to case.
        writeFile(QStringLiteral("web/page.htm"), "<img src=\"Logo.gif\">");
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        pickFiles(button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
                  {QStringLiteral("page.htm"), QStringLiteral("logo.gif")});
        QCOMPARE(budget(dlg), QStringLiteral("1 reference would not be found: page.htm:1 "
                                             "\"Logo.gif\""));
        // The notice does not stop the build: the image is still made and reported as complete.
        const BoxSeen box = readBoxDuring(
            [&] { QTest::mouseClick(button(dlg, res::IDC_MAKE_IMAGE), Qt::LeftButton); });
        QCOMPARE(box.text, QStringLiteral("Complete"));
        // The page is 20 bytes and the picture 6, so 320 + 20 + 6 = 346, and again four more in
        // the file.
        QCOMPARE(QFileInfo(m_folder->filePath(QStringLiteral("web/a.bin"))).size(), qint64(350));
        dlg.reject();
    }

    void keysMoveSelectAllAndMarkAMissingFile()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // gone.htm is not among the files init() wrote; the dialog still hands over the typed
        // name, and the list keeps it as a marked row.
        pickFiles(
            button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
            {QStringLiteral("index.htm"), QStringLiteral("logo.gif"), QStringLiteral("gone.htm")});
        QTreeWidgetItem* gone = fileList(dlg)->topLevelItem(2);
        QCOMPARE(gone->toolTip(0), QStringLiteral("Not found"));
        // The size is left blank, so a missing file cannot be confused with an empty one.
        QCOMPARE(gone->text(1), QString());
        QCOMPARE(budget(dlg), QStringLiteral("gone.htm was not found"));

        fileList(dlg)->setFocus();
        clickRow(dlg, 2);
        // Two steps up take the row from 2 to 0; the single step down further on brings it to 1.
        QTest::keyClick(fileList(dlg), Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(fileList(dlg), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(rows(dlg), (QStringList{QStringLiteral("/gone.htm"), QStringLiteral("/index.htm"),
                                         QStringLiteral("/logo.gif")}));
        QTest::keyClick(fileList(dlg), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(rows(dlg), (QStringList{QStringLiteral("/index.htm"), QStringLiteral("/gone.htm"),
                                         QStringLiteral("/logo.gif")}));
        // The selection has to travel with the moved row, or the next key press would move a
        // different file.
        QVERIFY(fileList(dlg)->topLevelItem(1)->isSelected());
        QTest::keyClick(fileList(dlg), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(fileList(dlg)->selectedItems().size(), 3);
        QTest::keyClick(fileList(dlg), Qt::Key_Delete);
        QCOMPARE(rows(dlg), QStringList());
        // With the missing file removed its notice gives way to the budget: 131,072 - 320 =
        // 130,752.
        QCOMPARE(budget(dlg), QString::fromUtf8("0 of 15 files \u00B7 320 of 131,072 bytes "
                                                "\u00B7 130,752 left"));
        dlg.reject();
    }

    void theContextMenuActsOnTheSelection()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        pickFiles(button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
                  {QStringLiteral("index.htm"), QStringLiteral("logo.gif")});
        fileList(dlg)->setFocus();
        // The first row is selected so that the menu has something to act on and Move Up has
        // nowhere to go, hence its "(off)" below.
        clickRow(dlg, 0);
        QStringList entries;
        // The entries are collected while the menu is open and compared after it has closed, so a
        // mismatch cannot leave the popup up.
        withListMenu(dlg, [&](QMenu* menu) {
            for (const QAction* action : menu->actions())
                entries << (action->isSeparator()
                                ? QStringLiteral("|")
                                : action->text() + (action->isEnabled() ? "" : " (off)"));
            // Move Down by its access key, as from the keyboard.
            QTest::keyClick(menu, Qt::Key_D);
        });
        QCOMPARE(entries,
                 (QStringList{"&Remove", "Move &Up (off)", "Move &Down", "&Clear List",
                              "&Open List...", "&Save List...", "|", "&About Quorvane..."}));
        QCOMPARE(rows(dlg),
                 (QStringList{QStringLiteral("/logo.gif"), QStringLiteral("/index.htm")}));
        dlg.reject();
    }

    void aDropAddsTheFilesAndLeavesOutTheRest()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QMimeData data;
        // The folder stands between the two files, which shows that an entry left out does not end
        // the reading of those after it.
        data.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath("web/index.htm")),
                      QUrl::fromLocalFile(QDir::current().absoluteFilePath("web")),
                      QUrl::fromLocalFile(QDir::current().absoluteFilePath("web/logo.gif"))});
        const QPoint at = fileList(dlg)->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers straight to the dialog and returns when it has been handled, so the
        // event's accepted state can be read at once. The enter event goes first, as in a real
        // drag.
        QApplication::sendEvent(&dlg, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(rows(dlg),
                 (QStringList{QStringLiteral("/index.htm"), QStringLiteral("/logo.gif")}));
        // The notice counts against everything dropped, one of three, and names the folder without
        // its path.
        QCOMPARE(budget(dlg), QStringLiteral("Left out 1 of 3 dropped, not regular files: web"));
        dlg.reject();
    }

    void aLongLineLosesItsMiddleAndKeepsItsWholeTextForReaders()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QString folder = QStringLiteral(
            "a-folder-whose-name-is-much-longer-than-the-line-"
            "under-the-bar-has-room-for");
        QVERIFY(QDir().mkdir(folder));
        QMimeData data;
        // A folder is all that is dropped, so nothing is added, and its long name makes the notice
        // wider than the line.
        data.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath(folder))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&dlg, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &drop);
        auto* line = qobject_cast<QLabel*>(dlg.control(res::IDC_BUDGET));
        const QString whole =
            QStringLiteral("Left out 1 of 1 dropped, not regular files: ") + folder;
        // The full text is kept in two places, the tool tip and the accessible description, while
        // the label's own text is the shortened one.
        QCOMPARE(line->toolTip(), whole);
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Description),
                 whole);
        QVERIFY(line->text().startsWith(QStringLiteral("Left out")));
        // U+2026 is the ellipsis that stands for the missing middle; the check above shows that
        // the beginning is kept.
        QVERIFY(line->text().contains(QChar(0x2026)));
        // Measured in the label's own font, so it holds for whatever font and width the desktop
        // gives.
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
        dlg.reject();
    }

    void saveListThenOpenListRebuildsTheList()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        pickFiles(button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
                  {QStringLiteral("index.htm"), QStringLiteral("logo.gif")});
        const QString list = m_folder->filePath(QStringLiteral("web/web.txt"));
        // The command is sent directly, without the menu. It does not return until the dialog has
        // closed, so the saved file can be read right after.
        answerListDialog(list, [&] { dlg.packer().menuChosen(res::IDM_SAVE_LIST); });
        // The list file holds bare names, one to a line in list order, each ended by a newline; it
        // lies in the same folder as the files it names.
        QCOMPARE(readFile(list), QByteArray("index.htm\nlogo.gif\n"));
        // Emptied first, so the rows found after opening can have come from nowhere but the list
        // file.
        dlg.packer().menuChosen(res::IDM_CLEAR_LIST);
        QCOMPARE(rows(dlg), QStringList());
        answerListDialog(list, [&] { dlg.packer().menuChosen(res::IDM_OPEN_LIST); });
        QCOMPARE(rows(dlg),
                 (QStringList{QStringLiteral("/index.htm"), QStringLiteral("/logo.gif")}));
        dlg.reject();
    }

    void screenReadersReadTheBudgetLine()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QAccessibleInterface* line =
            QAccessible::queryAccessibleInterface(dlg.control(res::IDC_BUDGET));
        QVERIFY(line);
        // The name stays a fixed label, while the changing text is read as the description.
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Budget"));
        pickFiles(button(dlg, res::IDC_ADD_FILES), QDir::current().filePath("web"),
                  {QStringLiteral("logo.gif")});
        // The interface fetched before the file was added has to give the new text: 320 + 6 = 326
        // bytes, and 131,072 - 326 = 130,746 left.
        QCOMPARE(
            line->text(QAccessible::Description),
            QString::fromUtf8("1 of 15 files \u00B7 326 of 131,072 bytes \u00B7 130,746 left"));
        dlg.reject();
    }
};

// Runs the private slots in the order they are declared, with init() and the inherited cleanup()
// around each, so no test may count on files or rows from an earlier one.
QTEST_MAIN(ListTest)
#include "list_test.moc"
