// The window's two waits a user notices, on whatever platform QT_QPA_PLATFORM names:
//  - from the click on Make Image to the "Complete" box being painted, for a full image
//    (15 files, 131072 bytes), the same window making it again and again;
//  - from the start of the program to its window being painted: this program starts itself
//    again, and the copy runs the start-up routine as main() does, reports the moment the
//    window first paints and closes it;
//  - the floor for the second: the same start of a bare Qt dialog with the same widgets in the
//    same places, and nothing else, run in turn with the program.
// Prints the median, the fastest and the slowest of each, in milliseconds.
//
//   window_bench [RUNS]    (default 11)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "res/dialog_template.h"
#include "res/resource.h"
#include "window/geometry.h"
#include "window/qt/packer_app.h"
#include "window/qt/packer_dlg.h"

extern char** environ;

namespace {

constexpr int kFiles = 15;
constexpr int kImageBytes = 131072;
constexpr int kHeaderBytes = 320;
constexpr const char* kChildOption = "--child-start";
constexpr const char* kBareChildOption = "--child-bare";

// Nanoseconds on the clock every process of the machine shares.
long long now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void report(const char* what, std::vector<double> milliseconds)
{
    if (milliseconds.empty()) {
        std::printf("%s: no run succeeded\n", what);
        return;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%s: median %.1f ms, fastest %.1f ms, slowest %.1f ms (%zu runs)\n", what,
                milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(),
                milliseconds.size());
}

// Calls `onPaint` at the first paint of a widget of class `className`, once.
class FirstPaint : public QObject {
public:
    FirstPaint(const char* className, std::function<void(QWidget*)> onPaint)
        : m_className(className), m_onPaint(std::move(onPaint))
    {
    }
    void rearm() { m_seen = false; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->inherits(m_className)) {
            m_seen = true;
            m_onPaint(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    const char* m_className;
    std::function<void(QWidget*)> m_onPaint;
    bool m_seen = false;
};

// Runs `run`, which shows a dialog of class `className` modally, closes the dialog as soon as
// it has painted, and writes the moment it first painted to standard output.
int printFirstPaint(QApplication& app, const char* className, const std::function<void()>& run)
{
    long long painted = 0;
    FirstPaint first(className, [&](QWidget* window) {
        painted = now();
        QTimer::singleShot(0, window, [window] { static_cast<QDialog*>(window)->reject(); });
    });
    app.installEventFilter(&first);
    run();
    std::printf("%lld\n", painted);
    return painted != 0 ? 0 : 1;
}

// The copy this program starts: the start-up routine, as main() runs it.
int runChild(int argc, char** argv)
{
    CPackerApp app(argc, argv);
    return printFirstPaint(app, "CPackerDlg", [&] { app.InitInstance(); });
}

// The floor of the program's start: a plain QApplication and a QDialog holding the main
// window's controls, each a bare Qt widget in the place the template gives it, the list with
// its heading; no template dialog, icon, menu or core.
int runBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const res::DialogTemplate& main = *res::findDialogTemplate(res::IDD_MAIN);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8(main.caption));
    dialog.setFont(QFont(QStringLiteral("DejaVu Sans"), main.font.points));
    const QFontMetrics metrics(dialog.font());
    const auto place = [&](const window::Rect& units) {
        const window::Rect pixels =
            window::mapDialogRect(units, metrics.averageCharWidth(), metrics.height());
        return QRect(pixels.x, pixels.y, pixels.width, pixels.height);
    };
    dialog.setFixedSize(place({0, 0, main.cx, main.cy}).size());
    for (const res::ControlTemplate& control : main.controls) {
        QWidget* widget = nullptr;
        switch (control.controlClass) {
        case res::ControlClass::ListView: {
            auto* list = new QTreeWidget(&dialog);
            list->setHeaderLabels({QStringLiteral("Selected Files")});
            widget = list;
            break;
        }
        case res::ControlClass::ProgressBar: widget = new QProgressBar(&dialog); break;
        default: widget = new QPushButton(QString::fromUtf8(control.text), &dialog); break;
        }
        widget->setGeometry(place({control.x, control.y, control.cx, control.cy}));
    }
    return printFirstPaint(app, "QDialog", [&] { dialog.exec(); });
}

// Milliseconds from starting a copy of this program with `option` to its window's first paint;
// negative when the copy failed.
double timeStart(const char* self, const char* childOption)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string path = self;
    std::string option = childOption;
    char* args[] = {path.data(), option.data(), nullptr};
    pid_t child = 0;
    const long long started = now();
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[64];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(std::atoll(output.c_str()) - started) / 1e6;
}

// 15 files that fill the image to its last byte, listed in the window as Add Files lists them.
void listFullImage(CPackerDlg& dlg, const QString& folder)
{
    window::PickedFiles picked{QFile::encodeName(folder).toStdString(), {}};
    const int each = (kImageBytes - kHeaderBytes) / kFiles;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("page%1.htm").arg(i + 1, 2, 10, QLatin1Char('0'));
        const int size = i + 1 < kFiles ? each : kImageBytes - kHeaderBytes - each * (kFiles - 1);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
            std::abort();
        picked.names.push_back(QFile::encodeName(name).toStdString());
    }
    dlg.packer().addFiles(picked);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildOption) == 0)
        return runChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kBareChildOption) == 0)
        return runBareChild(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    // In turn, so that both see the same machine.
    std::vector<double> starts;
    std::vector<double> bareStarts;
    for (int i = 0; i < runs; ++i) {
        if (const double took = timeStart(argv[0], kChildOption); took >= 0)
            starts.push_back(took);
        if (const double took = timeStart(argv[0], kBareChildOption); took >= 0)
            bareStarts.push_back(took);
    }

    CPackerApp app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    std::vector<double> clicks;
    {
        CPackerDlg dlg;
        dlg.show();
        listFullImage(dlg, folder.path());
        auto* makeImage = qobject_cast<QAbstractButton*>(dlg.control(res::IDC_MAKE_IMAGE));
        long long clicked = 0;
        QString text;
        FirstPaint first("QMessageBox", [&](QWidget* box) {
            clicks.push_back(static_cast<double>(now() - clicked) / 1e6);
            text = static_cast<QMessageBox*>(box)->text();
            QTimer::singleShot(0, box, [box] { static_cast<QMessageBox*>(box)->accept(); });
        });
        app.installEventFilter(&first);
        // Let the window come up and settle before the first click.
        QTimer::singleShot(200, &dlg, [&] {
            for (int i = 0; i < runs; ++i) {
                first.rearm();
                clicked = now();
                makeImage->click();
                if (text != QLatin1String("Complete")) {
                    std::printf("the build said \"%s\"\n", qPrintable(text));
                    break;
                }
            }
            dlg.reject();
        });
        dlg.exec();
        app.removeEventFilter(&first);
    }

    const QString platform = QGuiApplication::platformName();
    std::printf("platform %s\n", qPrintable(platform));
    report("  click on Make Image to the \"Complete\" box painted", clicks);
    report("  program start to the window painted", starts);
    report("  a bare Qt dialog with the same widgets, start to painted", bareStarts);
    return clicks.size() == static_cast<std::size_t>(runs) ? 0 : 1;
}
