/*
 * Drives modal windows from inside the call that opens them. Such a call does not return until its
 * window closes, so a ModalWatcher has to exist first: its timer fires in the window's own event
 * loop, finds the window and passes it to a handler. readBoxDuring() and pickFiles() supply
 * handlers that copy what the window shows into a plain struct, then answer it, and add whatever
 * the watcher noted to `problems`. The fixture code gives each test function its own current
 * directory and checks for leftover windows afterwards.
 */
#include "gui_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace gui_testing {

struct ModalWatcher::State {
    QByteArray kind;
    Handler handle;
    QTimer timer;
    // A QPointer turns null when its widget is destroyed, so a new window that happens to get the
    // same address is not mistaken for an old one.
    QList<QPointer<QWidget>> alreadyOpen;
    bool handled = false;
    QStringList unexpected;

    bool wasOpenBefore(QWidget* widget) const
    {
        for (const QPointer<QWidget>& open : alreadyOpen) {
            if (open == widget)
                return true;
        }
        return false;
    }

    static QString describe(QWidget* widget)
    {
        QString text = QString::fromLatin1(widget->metaObject()->className()) +
                       QStringLiteral(" \"") + widget->windowTitle() + QLatin1Char('"');
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            text += QStringLiteral(": ") + box->text();
        return text;
    }

    static void close(QWidget* widget)
    {
        // reject() ends a dialog's exec() even for a message box without an escape button, which
        // ignores close().
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || wasOpenBefore(modal))
            return;
        // One window is handled per watcher: a second one of the right kind is noted and closed
        // just like a wrong one.
        if (handled || !modal->inherits(kind.constData())) {
            unexpected << describe(modal);
            close(modal);
            return;
        }
        handled = true;
        // The handler may open boxes of its own, watched by watchers of their own.
        timer.stop();
        // The handler may close the window and let it be deleted, which a plain pointer would not
        // show.
        QPointer<QWidget> watched(modal);
        handle(modal);
        if (watched && watched->isVisible()) {
            unexpected << QStringLiteral("left open: ") + describe(watched);
            close(watched);
        }
        // Polling goes on after the handler, so a further box opened by the same action is closed
        // too and cannot block the test.
        timer.start();
    }
};

ModalWatcher::ModalWatcher(const char* kind, Handler handle) : m_state(std::make_unique<State>())
{
    m_state->kind = kind;
    m_state->handle = std::move(handle);
    // Collected before the timer starts, so a dialog under test that is already modal is not taken
    // for the awaited window.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal())
            m_state->alreadyOpen << widget;
    }
    m_state->timer.setInterval(10);
    // The raw pointer stays valid for as long as the timer can fire, since the timer is a member
    // of that same State.
    QObject::connect(&m_state->timer, &QTimer::timeout, [state = m_state.get()] { state->poll(); });
    m_state->timer.start();
}

// Defined here because unique_ptr needs the complete State to delete it; destroying its timer ends
// the polling.
ModalWatcher::~ModalWatcher() = default;

bool ModalWatcher::handled() const
{
    return m_state->handled;
}

QString ModalWatcher::unexpected() const
{
    return m_state->unexpected.join(QStringLiteral("; "));
}

BoxSeen readBoxDuring(const std::function<void()>& action)
{
    BoxSeen seen;
    ModalWatcher watcher("QMessageBox", [&seen](QWidget* widget) {
        auto* box = static_cast<QMessageBox*>(widget);
        seen.shown = true;
        seen.text = box->text();
        seen.textFormat = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label))
                seen.shownText = accessible->text(QAccessible::Name);
        }
        seen.width = box->width();
        seen.icon = box->icon();
        seen.caption = box->windowTitle();
        seen.buttonCount = static_cast<int>(box->buttons().size());
        seen.owner = box->parentWidget();
        seen.modality = box->windowModality();
        // Without an OK button nothing is clicked; poll() then finds the box still visible,
        // rejects it and reports it as left open.
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.hasOk = ok != nullptr;
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    action();
    // Read after the action, to include windows that came up after the box. If no box came at all
    // this is empty, and `shown` is what tells.
    seen.problems = watcher.unexpected();
    return seen;
}

namespace {

// Waits until the dialog's view lists every entry of the folder it shows, so that typed names
// select what they name.
bool waitForListing(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return false;
    // The dialog fills its view in the background, so the row count is compared with the folder
    // read from disk: for a folder of three files, until the view has three rows.
    return QTest::qWaitFor(
        [&] {
            const QDir folder = dialog->directory();
            const qsizetype entries =
                folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
            return view->model()->rowCount(view->rootIndex()) == entries;
        },
        5000);
}

QString quoted(const QStringList& names)
{
    // One name goes in bare, as index.htm; two become "index.htm" "logo.gif", each quoted and
    // parted by a space.
    if (names.size() == 1)
        return names.first();
    QStringList parts;
    for (const QString& name : names)
        parts << QLatin1Char('"') + name + QLatin1Char('"');
    return parts.join(QLatin1Char(' '));
}

}  // namespace

FileDialogSeen pickFiles(QPushButton* addFiles, const QString& folder, const QStringList& names,
                         const std::function<void(QFileDialog*)>& beforeEnter)
{
    FileDialogSeen seen;
    ModalWatcher watcher("QFileDialog", [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        // Everything is copied before the dialog is steered, so `directory` is the folder it
        // opened in, not the one asked for below.
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.directory = dialog->directory().absolutePath();
        seen.nameFilters = dialog->nameFilters();
        seen.widgetBased = dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.multiSelect = dialog->fileMode() == QFileDialog::ExistingFiles;
        seen.owner = dialog->parentWidget();

        if (names.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            seen.problems += QStringLiteral("no file name box ");
            return;
        }
        // The dialog reacts to typing as a user sees it only while it has the focus.
        if (!QTest::qWaitForWindowActive(dialog))
            seen.problems += QStringLiteral("the dialog did not become active ");
        // Has to come before the wait, which compares against the folder the dialog shows at that
        // moment.
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        if (!waitForListing(dialog))
            seen.problems += QStringLiteral("the folder's listing did not come ");
        edit->setText(quoted(names));
        if (beforeEnter)
            beforeEnter(dialog);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(addFiles, Qt::LeftButton);
    seen.problems += watcher.unexpected();
    return seen;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure. qFatal() ends the program, as a failed check in a helper
    // would merely return to the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as a file without content.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TempFolder::TempFolder() : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        qFatal("cannot make a temporary folder");
}

TempFolder::~TempFolder()
{
    // Runs before m_dir is destroyed and removes the folder, so the process is not left in a
    // directory that is gone.
    QDir::setCurrent(m_previous);
}

QString leftOverWindows()
{
    QStringList windows;
    // Hidden top-level widgets are listed too, not just those on screen.
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
                       widget->windowTitle() + QLatin1Char('"');
    return windows.join(QStringLiteral(", "));
}

void GuiTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void GuiTest::init()
{
    m_folder.emplace();
}

void GuiTest::cleanup()
{
    // Comes before the check, since a failing QVERIFY2 returns and would leave the test's folder
    // as the current directory.
    m_folder.reset();
    QVERIFY2(QApplication::topLevelWidgets().isEmpty(), qPrintable(leftOverWindows()));
}

}  // namespace gui_testing
