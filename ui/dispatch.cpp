#include "ui/dispatch.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include "res/resource.h"
#include "ui/resources.h"

namespace ui {

namespace {

// Qt sizes a box by its text and leaves 50 pixels beside the caption, less than a title bar
// with an icon and three buttons takes, so a short text got its caption cut short. Room is
// made for the caption in bold and six title-bar heights: the icon, the buttons and the edges.
class CaptionedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box again on showing it and on every layout request.
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
            const int wanted = QFontMetrics(font).horizontalAdvance(windowTitle()) + 6 * titleBar;
            if (width() < wanted)
                setFixedWidth(qMin(wanted, screen()->availableGeometry().width()));
        }
        return handled;
    }
};

}  // namespace

void messageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    CaptionedBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    // A file name is shown as it is spelled, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // No window of the program takes input while a box is up.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void reportFileError(QWidget* owner, const platform::FileException& error)
{
    // The report names the file as the file system spells it.
    messageBox(owner, QFile::decodeName(error.what()), QMessageBox::Critical);
}

void reportOutOfMemory(QWidget* owner)
{
    messageBox(owner, loadString(res::IDS_OUT_OF_MEMORY), QMessageBox::Warning);
}

void launchHelp(QWidget* dialog)
{
    messageBox(dialog, loadString(res::IDS_HELP_FAILED), QMessageBox::Warning);
}

}  // namespace ui
