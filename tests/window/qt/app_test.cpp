// The program's start: the application object and its start-up routine, run as main() runs
// them.

#include <sys/resource.h>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "gui_support.h"
#include "res/resource.h"
#include "window/qt/packer_app.h"
#include "window/qt/packer_dlg.h"

using namespace gui_testing;

// Makes this test program print the application name and end, as a copy of it is asked to.
constexpr const char* kPrintNameOption = "--print-name";

class AppTest : public GuiTest {
    Q_OBJECT

private slots:
    void names()
    {
        // Captions read the executable's name: this test's, here; "Quorvane" for the program.
        QCOMPARE(QApplication::applicationName(), QStringLiteral("app_test"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
    }

    void aCopyCaptionsWithItsOwnName()
    {
        const QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("Packer.EXE"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess process;
        process.start(copy, {QString::fromLatin1(kPrintNameOption)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Packer\n"));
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
        // The routine returns once the window has ended.
        app->InitInstance();
        QVERIFY(seen);
        QVERIFY2(watcher.unexpected().isEmpty(), qPrintable(watcher.unexpected()));
    }

    // With the start-up the program has, a file size limit is a full disk like any other: told
    // before the first byte, the bar where it was and no file left behind.
    void aSizeLimitDuringMakeImageIsAFullDiskWithTheBarAtZero()
    {
        writeFile(m_folder->filePath(QStringLiteral("page.htm")), QByteArray(20000, 'p'));
        CPackerDlg dlg;
        dlg.show();
        const FileDialogSeen seen =
            pickFiles(qobject_cast<QPushButton*>(dlg.control(res::IDC_ADD_FILES)), m_folder->path(),
                      {QStringLiteral("page.htm")});
        QVERIFY2(seen.shown && seen.problems.isEmpty(), qPrintable(seen.problems));
        auto* bar = qobject_cast<QProgressBar*>(dlg.control(res::IDC_PROGRESS));
        QCOMPARE(bar->value(), 0);

        QSignalSpy moves(bar, &QProgressBar::valueChanged);
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const rlimit limited{8192, previous.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const BoxSeen box = readBoxDuring([&] {
            QTest::mouseClick(qobject_cast<QPushButton*>(dlg.control(res::IDC_MAKE_IMAGE)),
                              Qt::LeftButton);
        });
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);

        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QCOMPARE(box.text, QStringLiteral("Disk full while accessing %1.")
                               .arg(m_folder->filePath(QStringLiteral("a.bin"))));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(moves.size(), 0);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("page.htm")});
        dlg.reject();
    }
};

int main(int argc, char** argv)
{
    CPackerApp app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kPrintNameOption) == 0) {
        std::printf("%s\n", qPrintable(QApplication::applicationName()));
        return 0;
    }
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_test.moc"
