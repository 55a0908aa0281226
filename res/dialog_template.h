#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Dialogs as data: what each window holds and where, in dialog units. A dialog unit is a
// quarter of the dialog font's average character width across and an eighth of its character
// height down, so a template keeps its proportions whatever font the platform draws it with.
namespace res {

enum class ControlClass {
    Button,       // a push button
    Static,       // a text or an icon
    ListView,     // a list of items under column headings
    ProgressBar,  // a bar that fills from 0 to 100
};

// Window and control styles. Each asks one thing of the window or control it is given to;
// WS_CHILD and WS_VISIBLE, which every control has, are not spelled out.
enum Style : std::uint32_t {
    kPopup = 1u << 0,           // a top-level window
    kVisible = 1u << 1,         // shown as soon as it is created
    kCaption = 1u << 2,         // has a title bar
    kSysMenu = 1u << 3,         // has a window menu and a close box
    kModalFrame = 1u << 4,      // a dialog frame, not resizable
    kSetFont = 1u << 5,         // the template names the dialog's font
    kAppWindow = 1u << 6,       // gets a task bar button (an extended style)
    kTabStop = 1u << 7,         // Tab stops here
    kGroup = 1u << 8,           // starts a group of controls
    kBorder = 1u << 9,          // drawn with a thin border
    kPushButton = 1u << 10,     // a plain push button
    kDefPushButton = 1u << 11,  // the button Enter presses
    kReport = 1u << 12,         // a list in report view: one row per item, under headings
    kSmooth = 1u << 13,         // a bar filled without gaps
    kIcon = 1u << 14,           // a static that shows an icon
    kLeft = 1u << 15,           // left-aligned text, wrapped at the control's width
    kNoPrefix = 1u << 16,       // "&" stands for itself, not for an access key
    kPathEllipsis = 1u << 17,   // one line; a text too long loses the middle of a path to "..."
};

struct ControlTemplate {
    int id;
    ControlClass controlClass;
    std::string_view text;  // shown by buttons and text statics; kept but never shown by others
    int iconId;             // the icon a kIcon static shows, else 0
    int x, y, cx, cy;       // dialog units
    std::uint32_t style;
    // The string a screen reader announces as the name of a control that nothing visible names
    // (a list without a label, a bar, an icon), else 0.
    int nameId = 0;
};

struct DialogFont {
    std::string_view face;
    int points;
    int weight;  // 0: any
    bool italic;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int x, y, cx, cy;  // dialog units; a window placed at (0, 0) is centred as it opens
    DialogFont font;
    std::uint32_t style;
    bool extended;  // an extended template, which carries the font's weight and italic flag
    std::span<const ControlTemplate> controls;  // in tab order
};

// The template with `id`, or nullptr when there is none.
const DialogTemplate* findDialogTemplate(int id) noexcept;

}  // namespace res
