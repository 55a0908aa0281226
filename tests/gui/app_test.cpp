// The program's start: the application object and its start-up routine, run as main() runs
// them.

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTest>

#include "app/packer_app.h"
#include "gui_support.h"

using namespace gui_testing;

class AppTest : public GuiTest {
    Q_OBJECT

private slots:
    void names()
    {
        // Captions read the executable's name: this test's, here; "Quorvane" for the program.
        QCOMPARE(QApplication::applicationName(),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
    }

    void startUpRunsTheWindowModally()
    {
        bool seen = false;
        ModalWatcher watcher("CPackerDlg", [&](QWidget* widget) {
            seen = true;
            QCOMPARE(widget->windowTitle(), QStringLiteral("Quorvane"));
            QVERIFY(widget->isModal());
            QVERIFY(!widget->parentWidget());
            QVERIFY(QTest::qWaitForWindowActive(widget));
            QTest::keyClick(widget->focusWidget(), Qt::Key_Return);
        });
        auto* app = static_cast<CPackerApp*>(QCoreApplication::instance());
        // The routine returns once the window has ended, and asks for no event loop after it.
        QCOMPARE(app->InitInstance(), false);
        QVERIFY(seen);
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
    }
};

int main(int argc, char** argv)
{
    CPackerApp app(argc, argv);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_test.moc"
