// The one command dispatch: what escapes a command becomes the box the user reads, and the
// window goes on.

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <new>

#include "gui_support.h"
#include "platform/file_error.h"
#include "window/qt/template_dialog.h"
#include "window/report.h"

using namespace gui_testing;

// Each data row throws inside window::runCommand() and reads the box that window::showReport()
// opens for it. The owner windows live on the stack, so they are gone before the inherited
// cleanup() fails a test for a window left behind.
class DispatchTest : public GuiTest {
    Q_OBJECT

private slots:
    void escapingErrors_data()
    {
        QTest::addColumn<int>("fault");  // 0: FileException, 1: std::bad_alloc
        // The enum travels as an int, so the column needs no metatype of its own. The row for
        // fault 1 fills this column and the file name with placeholders, which its throw does not
        // use.
        QTest::addColumn<int>("cause");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");

        using platform::FileCause;
        QTest::newRow("a write fails") << 0 << int(FileCause::DiskFull) << QByteArray("/data/a.bin")
                                       << QStringLiteral("Disk full while accessing /data/a.bin.")
                                       << int(QMessageBox::Critical);
        QTest::newRow("a file without a name")
            << 0 << int(FileCause::NotFound) << QByteArray()
            << QStringLiteral("an unnamed file was not found.") << int(QMessageBox::Critical);
        // The four escaped bytes are the UTF-8 form of two letters, so the box has to show two
        // characters; decoding byte by byte would give four.
        QTest::newRow("a name as the file system spells it")
            << 0 << int(FileCause::AccessDenied) << QByteArray("/data/gr\xc3\xbc\xc3\x9f.htm")
            << QStringLiteral("Access to /data/gr\u00fc\u00df.htm was denied.")
            << int(QMessageBox::Critical);
        // Under Qt::AutoText the label could take this for rich text and swallow the tag.
        QTest::newRow("a name that reads as markup")
            << 0 << int(FileCause::NotFound) << QByteArray("<b>bold")
            << QStringLiteral("<b>bold was not found.") << int(QMessageBox::Critical);
        QTest::newRow("out of memory") << 1 << 0 << QByteArray() << QStringLiteral("Out of memory.")
                                       << int(QMessageBox::Warning);
    }
    void escapingErrors()
    {
        QFETCH(int, fault);
        QFETCH(int, cause);
        QFETCH(QByteArray, fileName);
        QFETCH(QString, text);
        QFETCH(int, icon);

        QWidget owner;
        owner.show();
        bool returned = false;
        const BoxSeen box = readBoxDuring([&] {
            window::runCommand(
                [&] {
                    if (fault == 0)
                        throw platform::FileException(platform::FileCause(cause),
                                                      fileName.toStdString());
                    throw std::bad_alloc();
                },
                [&](const window::Report& report) { window::showReport(&owner, report); });
            // Reached when runCommand() comes back normally; an exception it let through would
            // skip this line.
            returned = true;
        });
        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QVERIFY(box.shown);
        QCOMPARE(box.text, text);
        QCOMPARE(box.textFormat, Qt::PlainText);
        // This is what the label presents, so for the markup row it proves that the tag's
        // characters reach the reader. It stays empty, and fails here, if the label was not found.
        QCOMPARE(box.shownText, text);
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.caption, QApplication::applicationName());
        QCOMPARE(box.buttonCount, 1);
        QVERIFY(box.hasOk);
        QCOMPARE(box.owner, &owner);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY(returned);
        QVERIFY(owner.isVisible() && owner.isEnabled());
    }

    void boxesAreWideEnoughForTheirCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("the program's name") << QStringLiteral("Quorvane");
        QTest::newRow("a long name") << QStringLiteral("Quorvane firmware image packer, copy");
    }
    // Room for the caption in a bold title font beside a window icon and three title-bar
    // buttons, each a title bar high, as openbox and weston lay their title bars out.
    void boxesAreWideEnoughForTheirCaption()
    {
        QFETCH(QString, caption);
        const QString name = QApplication::applicationName();
        QApplication::setApplicationName(caption);
        QWidget owner;
        owner.show();
        const BoxSeen box =
            readBoxDuring([&] { window::showReport(&owner, window::helpReport()); });
        // Put back before the first check, because a failing check returns at once and would leave
        // the changed name to the tests that follow.
        QApplication::setApplicationName(name);
        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QCOMPARE(box.caption, caption);

        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int titleBar = owner.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The icon and three buttons make four squares: with a title bar 24 pixels high and a
        // caption 200 pixels wide, 200 + 4 * 24 = 296 pixels are needed.
        const int needed = QFontMetrics(bold).horizontalAdvance(caption) + 4 * titleBar;
        QVERIFY2(
            box.width >= needed,
            qPrintable(QStringLiteral("%1 pixels wide, %2 needed").arg(box.width).arg(needed)));
    }
};

QTEST_MAIN(DispatchTest)
#include "dispatch_test.moc"
