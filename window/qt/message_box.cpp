#include "window/qt/message_box.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

namespace window {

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

void showReport(QWidget* owner, const Report& report)
{
    // File names in a report are spelled as the file system spells them.
    const QString text =
        QFile::decodeName(QByteArray(report.text.data(), qsizetype(report.text.size())));
    CaptionedBox box(report.icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::Warning,
                     QApplication::applicationName(), text, QMessageBox::Ok, owner);
    // A file name is shown as it is spelled, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace window
