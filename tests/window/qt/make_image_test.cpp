// Make Image from the window, end to end: files picked in the real file dialog, the button
// clicked, a.bin read back byte for byte, the progress bar and the box the user reads.

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "gui_support.h"
#include "hex.h"
#include "res/resource.h"
#include "window/qt/packer_dlg.h"

using namespace gui_testing;

namespace {

QPushButton* button(CPackerDlg& dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg.control(id));
}

QProgressBar* bar(CPackerDlg& dlg)
{
    return qobject_cast<QProgressBar*>(dlg.control(res::IDC_PROGRESS));
}

BoxSeen makeImage(CPackerDlg& dlg)
{
    return readBoxDuring(
        [&] { QTest::mouseClick(button(dlg, res::IDC_MAKE_IMAGE), Qt::LeftButton); });
}

QByteArray twoFilesImage()
{
    const testing_support::Bytes bytes = testing_support::twoFilesImage();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

class MakeImageTest : public GuiTest {
    Q_OBJECT

private slots:
    void init()
    {
        GuiTest::init();
        QVERIFY(QDir().mkdir(QStringLiteral("web")));
        writeFile(webFile(QStringLiteral("index.htm")), "<p>hi</p>");
        writeFile(webFile(QStringLiteral("logo.gif")), "GIF89a");
    }

    void twoFilesMakeTheImage()
    {
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(pick(dlg, web(), {QStringLiteral("index.htm"), QStringLiteral("logo.gif")}),
                 QString());

        // The bar is painted full before the box comes up, although no event is handled until
        // the command is over.
        QList<int> painted;
        PaintRecorder recorder(bar(dlg), painted);
        const BoxSeen box = makeImage(dlg);

        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Complete"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.caption, QApplication::applicationName());
        QCOMPARE(box.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(box.buttonCount, 1);
        QVERIFY(box.hasOk);
        QCOMPARE(box.owner, &dlg);
        QCOMPARE(readFile(webFile(QStringLiteral("a.bin"))), twoFilesImage());
        QCOMPARE(bar(dlg)->value(), 100);

        QVERIFY(!painted.isEmpty());
        QCOMPARE(painted.last(), 100);
        QVERIFY(std::is_sorted(painted.begin(), painted.end()));
        dlg.reject();
    }

    // However often its position changes while a full image is written, the bar is painted at
    // most once a display frame (1/60 s), and full at the end.
    void aFullImagePaintsTheBarOnceAFrameAtMost()
    {
        writeFile(webFile(QStringLiteral("big.htm")), QByteArray(130000, 'x'));
        CPackerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(pick(dlg, web(), {QStringLiteral("big.htm")}), QString());
        QList<int> painted;
        PaintRecorder recorder(bar(dlg), painted);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(makeImage(dlg).text, QStringLiteral("Complete"));
        const qint64 frames = clock.elapsed() * 60 / 1000;

        const QString seen =
            QStringLiteral("painted %1 in %2 frames").arg(toText(painted)).arg(frames);
        QVERIFY2(painted.size() <= frames + 3, qPrintable(seen));
        QVERIFY(std::is_sorted(painted.begin(), painted.end()));
        QCOMPARE(painted.last(), 100);
        dlg.reject();
    }

    void aSecondBuildStartsTheBarFromZero()
    {
        CPackerDlg dlg;
        dlg.show();
        QCOMPARE(pick(dlg, web(), {QStringLiteral("index.htm")}), QString());
        QCOMPARE(makeImage(dlg).text, QStringLiteral("Complete"));
        QCOMPARE(bar(dlg)->value(), 100);

        // Every value the bar takes, and whether the new image was being written by then: the
        // write keeps its new contents in a file of its own in the folder of a.bin, held open
        // (and unnamed, where the file system allows) until it is done.
        const QByteArray inWeb = QFile::encodeName(web()) + '/';
        const auto writingInWeb = [&inWeb] {
            for (const QString& fd :
                 QDir(QStringLiteral("/proc/self/fd"))
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                char target[4096];
                const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
                const ssize_t length = ::readlink(link.constData(), target, sizeof target);
                if (length > 0 && QByteArray(target, length).startsWith(inWeb))
                    return true;
            }
            return false;
        };
        QVERIFY(!writingInWeb());
        QList<int> values;
        QList<int> notWriting;
        const QMetaObject::Connection recording =
            connect(bar(dlg), &QProgressBar::valueChanged, this, [&](int value) {
                values << value;
                if (!writingInWeb())
                    notWriting << value;
            });
        const QString text = makeImage(dlg).text;
        disconnect(recording);
        QCOMPARE(text, QStringLiteral("Complete"));

        // One file of 9 bytes: 329 bytes after the prefix, so the bar passes every position
        // once, from 0 at the first byte to 100 at the last; nothing moves it before the write.
        QList<int> positions;
        for (int position = 0; position <= 100; ++position)
            positions << position;
        QCOMPARE(values, positions);
        QCOMPARE(notWriting, QList<int>{});
        QCOMPARE(bar(dlg)->value(), 100);
        dlg.reject();
    }

    void tooManyFiles()
    {
        CPackerDlg dlg;
        dlg.show();
        QCOMPARE(pick(dlg, web(), {QStringLiteral("index.htm")}), QString());
        QCOMPARE(makeImage(dlg).text, QStringLiteral("Complete"));
        const QByteArray image = readFile(webFile(QStringLiteral("a.bin")));

        QStringList sixteen;
        for (int i = 0; i < 15; ++i)
            sixteen << QStringLiteral("logo.gif");
        for (const QString& name : sixteen)
            QCOMPARE(pick(dlg, {}, {name}), QString());
        QCOMPARE(qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST))->topLevelItemCount(),
                 16);

        QSignalSpy moves(bar(dlg), &QProgressBar::valueChanged);
        const BoxSeen box = makeImage(dlg);
        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QCOMPARE(box.text, QStringLiteral("Too many files."));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.owner, &dlg);
        // Nothing else happened: the bar stays where the last build left it, a.bin as it was.
        QCOMPARE(moves.size(), 0);
        QCOMPARE(bar(dlg)->value(), 100);
        QCOMPARE(readFile(webFile(QStringLiteral("a.bin"))), image);
        dlg.reject();
    }

    void fileErrors_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("readOnlyImage");
        QTest::addColumn<QString>("report");  // %1: the folder the files are picked from
        QTest::newRow("a listed file is missing")
            << QStringLiteral("gone.htm") << false << QStringLiteral("%1/gone.htm was not found.");
        QTest::newRow("a name that reads as markup is shown as it is spelled")
            << QStringLiteral("<b>bold") << false << QStringLiteral("%1/<b>bold was not found.");
        QTest::newRow("a.bin may not be written")
            << QStringLiteral("index.htm") << true
            << QStringLiteral("Access to %1/a.bin was denied.");
    }
    void fileErrors()
    {
        QFETCH(QString, listed);
        QFETCH(bool, readOnlyImage);
        QFETCH(QString, report);
        const QString image = webFile(QStringLiteral("a.bin"));

        // After a build that went through, with the bar at 100.
        CPackerDlg dlg;
        dlg.show();
        QCOMPARE(pick(dlg, web(), {QStringLiteral("logo.gif")}), QString());
        QCOMPARE(makeImage(dlg).text, QStringLiteral("Complete"));
        QCOMPARE(bar(dlg)->value(), 100);
        const QByteArray old = readFile(image);
        // No write bit at all: refused even to root.
        if (readOnlyImage)
            QCOMPARE(::chmod(QFile::encodeName(image).constData(), 0444), 0);

        if (!readOnlyImage)
            writeFile(webFile(listed), "soon gone");
        QCOMPARE(pick(dlg, web(), {listed}), QString());
        if (!readOnlyImage)
            QFile::remove(webFile(listed));

        QSignalSpy moves(bar(dlg), &QProgressBar::valueChanged);
        const BoxSeen box = makeImage(dlg);
        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QCOMPARE(box.text, report.arg(web()));
        // Plain text: what the label shows is the text itself, markup and all.
        QCOMPARE(box.textFormat, Qt::PlainText);
        QCOMPARE(box.shownText, report.arg(web()));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QApplication::applicationName());
        QCOMPARE(box.buttonCount, 1);
        QCOMPARE(box.owner, &dlg);
        // The bar stays where the last build left it.
        QCOMPARE(moves.size(), 0);
        QCOMPARE(bar(dlg)->value(), 100);
        QCOMPARE(readFile(image), old);

        // The window carries on: the next build, with the fault gone, completes.
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.isEnabled());
        if (readOnlyImage)
            QCOMPARE(::chmod(QFile::encodeName(image).constData(), 0644), 0);
        else
            writeFile(webFile(listed), "back");
        QCOMPARE(makeImage(dlg).text, QStringLiteral("Complete"));
        dlg.reject();
    }

    void filesFromTwoFolders_data()
    {
        QTest::addColumn<QByteArray>("decoy");  // what B holds as index.htm; null: nothing
        QTest::newRow("the second folder holds an older index.htm") << QByteArray("BBB");
        QTest::newRow("the second folder has no index.htm") << QByteArray();
    }
    // index.htm from web, then logo.gif from B: each file is read from the folder it was
    // picked from, and a.bin lands in B, the folder picked last.
    void filesFromTwoFolders()
    {
        QFETCH(QByteArray, decoy);
        const QString b = m_folder->filePath(QStringLiteral("B"));
        QVERIFY(QDir().mkdir(b));
        if (!decoy.isNull())
            writeFile(b + QStringLiteral("/index.htm"), decoy);
        writeFile(b + QStringLiteral("/logo.gif"), "GIF89a");
        // The copy in web is not the one picked.
        writeFile(webFile(QStringLiteral("logo.gif")), "not this one");

        CPackerDlg dlg;
        dlg.show();
        QCOMPARE(pick(dlg, web(), {QStringLiteral("index.htm")}), QString());
        QCOMPARE(pick(dlg, b, {QStringLiteral("logo.gif")}), QString());
        auto* list = qobject_cast<QTreeWidget*>(dlg.control(res::IDC_FILE_LIST));
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("/index.htm"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("/logo.gif"));
        QCOMPARE(QDir::currentPath(), b);

        const BoxSeen box = makeImage(dlg);
        QVERIFY2(box.problems.isEmpty(), qPrintable(box.problems));
        QCOMPARE(box.text, QStringLiteral("Complete"));
        QCOMPARE(readFile(b + QStringLiteral("/a.bin")), twoFilesImage());
        QVERIFY(!QFile::exists(webFile(QStringLiteral("a.bin"))));
        dlg.reject();
    }

private:
    // Records the bar's value at each of its paint events.
    class PaintRecorder : public QObject {
    public:
        PaintRecorder(QProgressBar* bar, QList<int>& values) : m_bar(bar), m_values(values)
        {
            bar->installEventFilter(this);
        }
        ~PaintRecorder() override { m_bar->removeEventFilter(this); }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_bar && event->type() == QEvent::Paint)
                m_values << m_bar->value();
            return false;
        }

    private:
        QProgressBar* m_bar;
        QList<int>& m_values;
    };

    static QString toText(const QList<int>& values)
    {
        QStringList texts;
        for (int value : values)
            texts << QString::number(value);
        return texts.join(QLatin1Char(' '));
    }

    QString web() const { return m_folder->filePath(QStringLiteral("web")); }
    QString webFile(const QString& name) const { return web() + QLatin1Char('/') + name; }

    // Adds `names` from `folder` through the file dialog; returns what went wrong, empty when
    // nothing did.
    [[nodiscard]] static QString pick(CPackerDlg& dlg, const QString& folder,
                                      const QStringList& names)
    {
        const FileDialogSeen seen = pickFiles(button(dlg, res::IDC_ADD_FILES), folder, names);
        return seen.shown ? seen.problems : QStringLiteral("the file dialog did not open");
    }
};

QTEST_MAIN(MakeImageTest)
#include "make_image_test.moc"
