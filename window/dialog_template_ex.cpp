/*
 * Serialises a dialog template into the 16-bit words that Windows' dialog manager reads.
 * dialogTemplateEx() writes the header, caption and font, then writeControl() appends each
 * control's part to the same TemplateWriter. The fields carry no tags, so the order of the writer
 * calls is the format itself: a call added, dropped or moved shifts the meaning of all that
 * follows. Style bits are translated by win32Styles() for the dialog and its controls alike.
 */
#include "window/dialog_template_ex.h"

#include <utility>

#include "res/dialog_template.h"

namespace window {

namespace {

// The values of winuser.h and commctrl.h, under their names there.
constexpr std::uint32_t kChild = 0x40000000;    // WS_CHILD
constexpr std::uint32_t kVisible = 0x10000000;  // WS_VISIBLE
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kStaticAtom = 0x0082;
constexpr std::wstring_view kListViewClass = L"SysListView32";      // WC_LISTVIEWW
constexpr std::wstring_view kProgressClass = L"msctls_progress32";  // PROGRESS_CLASSW
constexpr std::uint16_t kDefaultCharset = 1;                        // DEFAULT_CHARSET

struct StyleBit {
    std::uint32_t templateStyle;
    std::uint32_t style;
    std::uint32_t extendedStyle;
};

// Values repeat because Windows reads the low style bits by window class: 0x1 is BS_DEFPUSHBUTTON
// on a button but LVS_REPORT on a list view. The template styles keep them apart, so a control
// should carry only those of its own class. Rows that add 0 name a class's default.
constexpr StyleBit kStyleBits[] = {
    {res::kPopup, 0x80000000, 0},      // WS_POPUP
    {res::kVisible, kVisible, 0},      // WS_VISIBLE
    {res::kCaption, 0x00C00000, 0},    // WS_CAPTION
    {res::kSysMenu, 0x00080000, 0},    // WS_SYSMENU
    {res::kModalFrame, 0x80, 0},       // DS_MODALFRAME
    {res::kSetFont, 0x40, 0},          // DS_SETFONT
    {res::kAppWindow, 0, 0x00040000},  // WS_EX_APPWINDOW
    {res::kTabStop, 0x00010000, 0},    // WS_TABSTOP
    {res::kGroup, 0x00020000, 0},      // WS_GROUP
    {res::kBorder, 0x00800000, 0},     // WS_BORDER
    {res::kPushButton, 0x0, 0},        // BS_PUSHBUTTON
    {res::kDefPushButton, 0x1, 0},     // BS_DEFPUSHBUTTON
    {res::kReport, 0x1, 0},            // LVS_REPORT
    {res::kSmooth, 0x1, 0},            // PBS_SMOOTH
    {res::kIcon, 0x3, 0},              // SS_ICON
    {res::kLeft, 0x0, 0},              // SS_LEFT
    {res::kNoPrefix, 0x80, 0},         // SS_NOPREFIX
    {res::kPathEllipsis, 0x8000, 0},   // SS_PATHELLIPSIS
};

// Appends the parts of a template in the dialog manager's layout.
class TemplateWriter {
public:
    void word(std::uint16_t value) { m_words.push_back(value); }
    void dword(std::uint32_t value)
    {
        // Low word first, as a little-endian 32-bit value lies in memory: 0x50010000 becomes
        // 0x0000, 0x5001.
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void coordinate(int value)
    {
        // Going through a signed 16-bit value keeps negative positions in two's complement: -1 is
        // written as 0xFFFF.
        word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    void text(std::wstring_view text)
    {
        // Each wchar_t must already be one UTF-16 unit, since the cast keeps only 16 bits. An
        // empty text is the single word 0.
        for (const wchar_t unit : text)
            word(static_cast<std::uint16_t>(unit));
        word(0);
    }
    void ordinal(std::uint16_t value)
    {
        // 0xFFFF tells the reader that a number follows in place of a text; class atoms and icon
        // ids are both written this way.
        word(0xFFFF);
        word(value);
    }
    // Each control's part starts on a 32-bit boundary.
    void alignToDword()
    {
        // Counted from the template's first word, so the whole template must go through one
        // writer, and its buffer must itself start on a 32-bit boundary.
        if (m_words.size() % 2 != 0)
            word(0);
    }
    // Hands the words over and leaves the writer without them, so it comes last.
    std::vector<std::uint16_t> take() { return std::move(m_words); }

private:
    std::vector<std::uint16_t> m_words;
};

void writeControl(TemplateWriter& writer, const res::ControlTemplate& control, Widen widen)
{
    const Win32Styles styles = win32Styles(control.style);
    writer.alignToDword();
    writer.dword(0);  // help id
    writer.dword(styles.extendedStyle);
    writer.dword(kChild | kVisible | styles.style);
    writer.coordinate(control.x);
    writer.coordinate(control.y);
    writer.coordinate(control.cx);
    writer.coordinate(control.cy);
    writer.dword(static_cast<std::uint32_t>(control.id));
    // Buttons and statics have predefined atoms; the two common controls have none and go by class
    // name.
    switch (control.controlClass) {
    case res::ControlClass::Button: writer.ordinal(kButtonAtom); break;
    case res::ControlClass::Static: writer.ordinal(kStaticAtom); break;
    case res::ControlClass::ListView: writer.text(kListViewClass); break;
    case res::ControlClass::ProgressBar: writer.text(kProgressClass); break;
    }
    // A nonzero icon id takes the place of the text, which is then not written.
    if (control.iconId != 0)
        writer.ordinal(static_cast<std::uint16_t>(control.iconId));
    else
        writer.text(widen(control.text));
    writer.word(0);  // no creation data
}

}  // namespace

Win32Styles win32Styles(std::uint32_t templateStyle) noexcept
{
    Win32Styles styles{0, 0};
    // Bits without a row in the table are dropped silently, so a new template style needs a row to
    // take effect.
    for (const StyleBit& bit : kStyleBits) {
        if (templateStyle & bit.templateStyle) {
            styles.style |= bit.style;
            styles.extendedStyle |= bit.extendedStyle;
        }
    }
    return styles;
}

std::vector<std::uint16_t> dialogTemplateEx(const res::DialogTemplate& dialog,
                                            std::wstring_view fontFace, Widen widen)
{
    const Win32Styles styles = win32Styles(dialog.style);
    TemplateWriter writer;
    writer.word(1);  // DLGTEMPLATEEX version
    // This signature, after the version, is what tells an extended template from a plain
    // DLGTEMPLATE.
    writer.word(0xFFFF);
    writer.dword(0);  // help id
    writer.dword(styles.extendedStyle);
    writer.dword(styles.style);
    // Must equal the number of control parts written at the end, as the dialog manager reads that
    // many.
    writer.word(static_cast<std::uint16_t>(dialog.controls.size()));
    writer.coordinate(dialog.x);
    writer.coordinate(dialog.y);
    writer.coordinate(dialog.cx);
    writer.coordinate(dialog.cy);
    writer.word(0);  // no menu
    writer.word(0);  // the dialog class
    writer.text(widen(dialog.caption));
    // The dialog manager expects these fields exactly when DS_SETFONT is in the style word, which
    // the same bit sets through kStyleBits.
    if (dialog.style & res::kSetFont) {
        writer.word(static_cast<std::uint16_t>(dialog.font.points));
        writer.word(static_cast<std::uint16_t>(dialog.font.weight));
        // One word holds two bytes, italic low and character set high: 0x0100 upright, 0x0101
        // italic.
        writer.word(
            static_cast<std::uint16_t>((dialog.font.italic ? 1 : 0) | kDefaultCharset << 8));
        writer.text(fontFace);
    }
    for (const res::ControlTemplate& control : dialog.controls)
        writeControl(writer, control, widen);
    return writer.take();
}

}  // namespace window
