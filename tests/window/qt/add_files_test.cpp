// Add Files through Qt's own file dialog, driven as a user drives it: typing a folder and
// names in the dialog's file name box and pressing Enter.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "gui_support.h"
#include "res/resource.h"
#include "window/qt/packer_dlg.h"

using namespace gui_testing;

namespace {

// Clicks the packer dialog's Add Files button, answers the file dialog that opens, and compares
// the rows of the file list with the names typed. Most tests go through pickFiles, which returns
// what it saw of the dialog; typingAFolderOpensIt drives the dialog's widgets itself through a
// ModalWatcher. Picking changes the process's current directory, so the tests check that as well,
// and a relative path means something else after a pick. The rows are read here top to bottom from
// column 0, where each name carries a leading slash.
QStringList listTexts(CPackerDlg& dlg)
{
    auto* list = qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

QPushButton* addFiles(CPackerDlg& dlg)
{
    return qobject_cast<QPushButton*>(dlg.control(res::IDC_ADD_FILES));
}

}  // namespace

class AddFilesTest : public GuiTest {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so every run starts with the
    // same three files.
    void init()
    {
        // Must come first: the lines below use m_folder, and the relative mkdir lands inside it
        // only while it is the current directory.
        GuiTest::init();
        QVERIFY(QDir().mkdir(QStringLiteral("web")));
        for (const char* name : {"index.htm", "logo.gif", "style.css"})
            writeFile(m_folder->filePath(QStringLiteral("web/") + QLatin1String(name)), "x");
    }

    void theDialog()
    {
        CPackerDlg dlg;
        dlg.show();
        // No names means the dialog is cancelled, so this run only looks at it.
        const FileDialogSeen seen = pickFiles(addFiles(dlg), {}, {});
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Open"));
        QCOMPARE(seen.owner, &dlg);
        // The other tests find child widgets such as the name box, which Qt's own dialog has and a
        // native one would not.
        QVERIFY(seen.widgetBased);
        QVERIFY(seen.multiSelect);
        // No file-type filter: every file is shown.
        QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("All Files (*)")});
        QCOMPARE(seen.directory, QDir::currentPath());
        dlg.reject();
    }

    void picks_data()
    {
        QTest::addColumn<QStringList>("first");   // names picked in the first run, if any
        QTest::addColumn<QStringList>("second");  // names picked in the second; empty cancels
        QTest::addColumn<QStringList>("listed");

        QTest::newRow("one file") << QStringList{} << QStringList{QStringLiteral("index.htm")}
                                  << QStringList{QStringLiteral("/index.htm")};
        // New rows go after the old ones and duplicates stay: style.css, listed first, appears
        // again as the last of the three added.
        QTest::newRow("three at once, after what is there")
            << QStringList{QStringLiteral("style.css")}
            << QStringList{QStringLiteral("index.htm"), QStringLiteral("logo.gif"),
                           QStringLiteral("style.css")}
            << QStringList{QStringLiteral("/style.css"), QStringLiteral("/index.htm"),
                           QStringLiteral("/logo.gif"), QStringLiteral("/style.css")};
        QTest::newRow("cancel changes nothing")
            << QStringList{QStringLiteral("logo.gif")} << QStringList{}
            << QStringList{QStringLiteral("/logo.gif")};
        QTest::newRow("the same file twice")
            << QStringList{QStringLiteral("logo.gif")} << QStringList{QStringLiteral("logo.gif")}
            << QStringList{QStringLiteral("/logo.gif"), QStringLiteral("/logo.gif")};
        // Adding does not check that the file exists; the row is listed as typed.
        QTest::newRow("a name that does not exist")
            << QStringList{} << QStringList{QStringLiteral("missing.htm")}
            << QStringList{QStringLiteral("/missing.htm")};
        QTest::newRow("a missing name among existing ones, in the order typed")
            << QStringList{}
            << QStringList{QStringLiteral("style.css"), QStringLiteral("missing.htm"),
                           QStringLiteral("index.htm")}
            << QStringList{QStringLiteral("/style.css"), QStringLiteral("/missing.htm"),
                           QStringLiteral("/index.htm")};
        // The name has 16 characters and is still listed: its length is no bar to adding it.
        QTest::newRow("a name longer than 12 bytes")
            << QStringList{} << QStringList{QStringLiteral("a-long-name.html")}
            << QStringList{QStringLiteral("/a-long-name.html")};
    }

    void picks()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, listed);
        CPackerDlg dlg;
        dlg.show();
        const QString web = m_folder->filePath(QStringLiteral("web"));
        if (!first.isEmpty()) {
            const FileDialogSeen seen = pickFiles(addFiles(dlg), web, first);
            QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
        }
        // Taken after the first pick, so in the cancel row it is already the web folder, and the
        // cancelled second run must leave it there.
        const QString before = QDir::currentPath();
        const FileDialogSeen seen = pickFiles(addFiles(dlg), web, second);
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
        QVERIFY(seen.shown);
        QCOMPARE(listTexts(dlg), listed);
        // A pick makes its folder the current directory; a cancel leaves it.
        QCOMPARE(QDir::currentPath(), second.isEmpty() ? before : web);
        QVERIFY(dlg.isVisible());
        dlg.reject();
    }

    void theOrderTypedHoldsWhileTheFolderChanges()
    {
        CPackerDlg dlg;
        dlg.show();
        // The typed order is the reverse of the alphabetical one, so a list built from the sorted
        // listing would put index.htm first and fail.
        const QString web = m_folder->filePath(QStringLiteral("web"));
        // A file that turns up while the dialog is open makes the dialog sort its listing
        // again, and with it the names it has selected for those typed.
        const FileDialogSeen seen = pickFiles(
            addFiles(dlg), web, {QStringLiteral("logo.gif"), QStringLiteral("index.htm")},
            [&](QFileDialog* dialog) {
                // The name sorts ahead of index.htm, so finding it in the first row below shows
                // that the new listing is in place and sorted.
                writeFile(web + QStringLiteral("/a-new.txt"), "x");
                auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
                QVERIFY(view);
                // The dialog learns of the new file asynchronously, so its model is polled until
                // the row turns up.
                QVERIFY(QTest::qWaitFor([&] {
                    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
                    return first.data().toString() == QStringLiteral("a-new.txt");
                }));
            });
        // A QVERIFY that fails inside the lambda returns from the lambda only, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
        QCOMPARE(listTexts(dlg),
                 (QStringList{QStringLiteral("/logo.gif"), QStringLiteral("/index.htm")}));
        dlg.reject();
    }

    void typingAFolderOpensIt()
    {
        CPackerDlg dlg;
        dlg.show();
        // Stays false if the watcher's callback never gets as far as typing the folder.
        bool opened = false;
        // Set up before the click, because the click does not return until the modal file dialog
        // has closed; all the typing happens in this callback.
        ModalWatcher watcher("QFileDialog", [&](QWidget* widget) {
            auto* dialog = static_cast<QFileDialog*>(widget);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            edit->setText(QStringLiteral("web"));
            QTest::keyClick(edit, Qt::Key_Return);
            // Checked here, before a file is picked: "web" is relative, and the pick will make
            // that folder the current directory.
            opened = dialog->isVisible() && dialog->directory() == QDir(QStringLiteral("web"));
            // The dialog empties the box after entering the folder; typing sooner could lose the
            // next name to that clearing.
            QVERIFY(QTest::qWaitFor([&] { return edit->text().isEmpty(); }));
            // A bare name, found in the folder just opened.
            edit->setText(QStringLiteral("logo.gif"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(addFiles(dlg), Qt::LeftButton);
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
        QVERIFY(opened);
        QCOMPARE(listTexts(dlg), QStringList{QStringLiteral("/logo.gif")});
        QCOMPARE(QDir::currentPath(), m_folder->filePath(QStringLiteral("web")));
        dlg.reject();
    }

    void fullListScrollsBothWays()
    {
        CPackerDlg dlg;
        dlg.show();
        // The column width is read only once the window is on screen, so that it is the width the
        // user sees.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* list = qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
        const int width = list->columnWidth(0);
        QStringList names;
        // Gives page00.htm to page29.htm, none of which is created; names that do not exist are
        // listed too, so 30 rows result.
        for (int i = 0; i < 30; ++i)
            names << QStringLiteral("page%1.htm").arg(i, 2, 10, QLatin1Char('0'));
        const FileDialogSeen seen = pickFiles(addFiles(dlg), {}, names);
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
        QCOMPARE(list->topLevelItemCount(), 30);
        // The scroll bar appears when the layout is next processed, not when the rows are added.
        // Its width comes out of the room for the column, which is why the horizontal bar is
        // expected afterwards.
        QVERIFY(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible(); }));
        // The column keeps the width it was given, wider now than the narrowed list.
        QCOMPARE(list->columnWidth(0), width);
        QVERIFY(list->horizontalScrollBar()->isVisible());
        dlg.reject();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include has to follow the
// class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(AddFilesTest)
#include "add_files_test.moc"
