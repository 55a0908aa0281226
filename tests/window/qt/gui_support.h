#pragma once

#include <QByteArray>
#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QPushButton;
class QWidget;

namespace gui_testing {

// What a message box showed when it was up.
struct BoxSeen {
    bool shown = false;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QString shownText;  // the text as its label presents it to a screen reader
    int width = 0;      // the box's width once shown
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    int buttonCount = 0;
    bool hasOk = false;
    QWidget* owner = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QString problems;  // another box, or this one left open; empty when all went as planned
};

// Watches for the next modal window while something runs and hands it to `handle`, which must
// close it. A modal window of another kind than `Kind` is closed unhandled and noted in
// unexpected(), so that a wrong box can never hang a test; so is a `Kind` that `handle` left
// open.
class ModalWatcher {
public:
    using Handler = std::function<void(QWidget*)>;

    ModalWatcher(const char* kind, Handler handle);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    bool handled() const;
    QString unexpected() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs `action`, which is to open one message box; reads the box and presses its OK button.
BoxSeen readBoxDuring(const std::function<void()>& action);

// What the open-file dialog looked like when it came up.
struct FileDialogSeen {
    bool shown = false;
    QString title;
    QString directory;  // the folder it opened in
    QStringList nameFilters;
    bool widgetBased = false;
    bool multiSelect = false;
    QWidget* owner = nullptr;
    QString problems;  // what went wrong while driving it; empty when all went as planned
};

// Clicks `addFiles` and, in the file dialog that opens, goes to `folder` (unless empty) as its
// folder box does, then types `names` in the file name box, runs `beforeEnter` (unless empty)
// and presses Enter. Names are quoted as the dialog wants them when there are several. An
// empty `names` cancels the dialog.
FileDialogSeen pickFiles(QPushButton* addFiles, const QString& folder, const QStringList& names,
                         const std::function<void(QFileDialog*)>& beforeEnter = {});

// Writes `bytes` to `path`, replacing it.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Each test runs in a fresh folder made the current directory; the old one comes back after.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Every window the test left behind, by class and title; empty when none is left.
QString leftOverWindows();

// The base of every GUI test class: Qt keeps its settings and caches out of the user's own
// folders, each test function runs in a fresh folder (m_folder) made the current directory, and
// a test function that leaves a window open fails. A class with an init() or cleanup() of its
// own calls this one's first.
class GuiTest : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    std::optional<TempFolder> m_folder;
};

}  // namespace gui_testing
