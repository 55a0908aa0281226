#include "window/qt/template_dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/strings.h"
#include "window/geometry.h"

namespace window {

namespace {

// Adds the `size` pixel image of icon `id` to `icon`; nothing when there is no such image.
void addIconImage(QIcon& icon, int id, int size)
{
    if (id != res::IDI_APP)
        return;
    // The paths are those window/qt/CMakeLists.txt compiles the images in under. Read as the PNG
    // they are: left to find out the format, Qt loads every image format plugin to ask each.
    QImageReader reader(QStringLiteral(":/icons/quorvane-%1.png").arg(size), "PNG");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image));
}

// The font the templates name is not found on this platform; this one has the same base
// units at the same size (6 x 13 pixels at 96 dots per inch).
constexpr const char* kDialogFontStandIn = "DejaVu Sans";

QFont dialogFont(const res::DialogTemplate& dialog)
{
    // Qt keeps a substitution once, however often it is asked for.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QString::fromLatin1(kDialogFontStandIn));
    QFont font(QString::fromUtf8(dialog.font.face), dialog.font.points);
    font.setStyleHint(QFont::SansSerif);
    if (dialog.extended) {
        if (dialog.font.weight != 0)
            font.setWeight(QFont::Weight(dialog.font.weight));
        font.setItalic(dialog.font.italic);
    }
    return font;
}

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

// A list view shows its selection only while it has the focus; Qt's views keep it highlighted
// in an active window whichever control has the focus, so the highlight takes the plain
// colours while the focus is elsewhere.
class FocusSelectionList : public QTreeWidget {
public:
    explicit FocusSelectionList(QWidget* parent) : QTreeWidget(parent) { showSelection(false); }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        showSelection(true);
        QTreeWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        showSelection(false);
        QTreeWidget::focusOutEvent(event);
    }

private:
    void showSelection(bool shown)
    {
        const QPalette standard = QApplication::palette(this);
        QPalette colours = palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setBrush(group, QPalette::Highlight,
                             standard.brush(group, shown ? QPalette::Highlight : QPalette::Base));
            colours.setBrush(
                group, QPalette::HighlightedText,
                standard.brush(group, shown ? QPalette::HighlightedText : QPalette::Text));
        }
        setPalette(colours);
    }
};

}  // namespace

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_template(*res::findDialogTemplate(templateId))
{
    setWindowTitle(QString::fromUtf8(m_template.caption));
    if (m_template.style & res::kSetFont)
        setFont(dialogFont(m_template));
    const QFontMetrics metrics(font());
    m_baseUnits = QSize(metrics.averageCharWidth(), metrics.height());

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (m_template.style & res::kCaption)
        flags |= Qt::WindowTitleHint;
    if (m_template.style & res::kSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    const Rect size = mapDialogRect({0, 0, m_template.cx, m_template.cy}, m_baseUnits.width(),
                                    m_baseUnits.height());
    setFixedSize(size.width, size.height);

    for (const res::ControlTemplate& control : m_template.controls)
        createControl(control);

    if (m_template.style & res::kSysMenu) {
        m_systemMenu = new QMenu(this);
        connect(m_systemMenu, &QMenu::triggered, this, &TemplateDialog::onSystemMenuTriggered);
    }
}

QWidget* TemplateDialog::control(int id) const
{
    for (const auto& [controlId, widget] : m_controls) {
        if (controlId == id)
            return widget;
    }
    return nullptr;
}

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

QIcon loadIcon(int id)
{
    QIcon icon;
    // The 64 and 128 pixel art is the desktop's; with it a screen at twice the scale or more
    // shows the icon sharp rather than the 32-pixel art enlarged.
    for (const int size : {16, 32, 64, 128})
        addIconImage(icon, id, size);
    return icon;
}

QString loadString(int id)
{
    return QString::fromUtf8(res::loadString(id));
}

void TemplateDialog::endDialog(int result)
{
    done(result == res::IDOK ? Accepted : Rejected);
}

void TemplateDialog::showReport(const Report& report)
{
    window::showReport(this, report);
}

void TemplateDialog::showEvent(QShowEvent* event)
{
    // Here, not in the constructor: the derived class is complete, and every control has been
    // laid out at its final size.
    if (!m_initialised) {
        m_initialised = true;
        initDialog();
        for (const auto& [id, widget] : m_controls) {
            if (widget->focusPolicy() & Qt::TabFocus) {
                widget->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    QDialog::showEvent(event);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        core().help();
        return;
    }
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // The keyboard opens the menu at the window's top left corner, not at the pointer.
        popUpSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::contextMenuEvent(QContextMenuEvent* event)
{
    popUpSystemMenu(event->globalPos());
}

void TemplateDialog::onSystemMenuTriggered(QAction* action)
{
    const unsigned id = action->data().toUInt();
    // Qt has no default handling of these commands; Close is the only one the menu could hold.
    if (!core().systemCommand(id) && (id & kSystemCommandMask) == kCloseCommand)
        reject();
}

void TemplateDialog::popUpSystemMenu(const QPoint& globalPosition)
{
    // The Menu key may arrive both as a key and as a context menu request.
    if (!m_systemMenu || m_systemMenu->isVisible() || m_systemMenu->isEmpty())
        return;
    m_systemMenu->popup(globalPosition);
}

void TemplateDialog::createControl(const res::ControlTemplate& control)
{
    QWidget* widget = nullptr;
    const QString text = QString::fromUtf8(control.text);
    switch (control.controlClass) {
    case res::ControlClass::Button: {
        auto* button = new QPushButton(text, this);
        button->setDefault(control.style & res::kDefPushButton);
        connect(button, &QPushButton::clicked, this,
                [this, id = control.id] { core().command(id, Notification::Clicked); });
        widget = button;
        break;
    }
    case res::ControlClass::Static: {
        auto* label = new QLabel(this);
        if (control.style & res::kIcon) {
            // Drawn from the art that fits the screen's scale: the 64-pixel art at 2x.
            label->setPixmap(loadIcon(control.iconId).pixmap(QSize(32, 32), devicePixelRatioF()));
        } else {
            label->setText(text);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A line that keeps to one line is shortened by its view.
            label->setWordWrap(!(control.style & res::kPathEllipsis));
        }
        widget = label;
        break;
    }
    case res::ControlClass::ListView: {
        // Report view with the list view's own behaviour: several items may be selected, none
        // edited in place, nothing sorted, the column heading does nothing when clicked, and
        // the selection shows only while the list has the focus.
        auto* list = new FocusSelectionList(this);
        list->setColumnCount(0);
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setSortingEnabled(false);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->header()->setSectionsClickable(false);
        list->header()->setSectionsMovable(false);
        list->header()->setStretchLastSection(false);
        if (!(control.style & res::kBorder))
            list->setFrameShape(QFrame::NoFrame);
        widget = list;
        break;
    }
    case res::ControlClass::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        widget = bar;
        break;
    }
    }

    if (control.nameId != 0)
        widget->setAccessibleName(loadString(control.nameId));

    const bool button = control.controlClass == res::ControlClass::Button;
    const bool list = control.controlClass == res::ControlClass::ListView;
    if (control.style & res::kTabStop)
        widget->setFocusPolicy(Qt::StrongFocus);
    else
        widget->setFocusPolicy(button || list ? Qt::ClickFocus : Qt::NoFocus);

    const Rect place = mapDialogRect({control.x, control.y, control.cx, control.cy},
                                     m_baseUnits.width(), m_baseUnits.height());
    QRect geometry(place.x, place.y, place.width, place.height);
    // An icon static takes the size of its icon.
    if (control.controlClass == res::ControlClass::Static && (control.style & res::kIcon))
        geometry.setSize(QSize(32, 32));
    widget->setGeometry(geometry);
    m_controls.emplace_back(control.id, widget);
}

}  // namespace window
