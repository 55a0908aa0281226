#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace res {
struct DialogTemplate;
}  // namespace res

// A template of res/ in the form Windows' dialog manager reads from memory: a DLGTEMPLATEEX
// and a DLGITEMTEMPLATEEX per control. The layout and the style values are Windows' own,
// written out here, so that the bytes are built and tested without the platform's headers.
namespace window {

// Converts shown text to UTF-16, the dialog manager's text: one wchar_t a code unit, as on
// Windows.
using Widen = std::wstring (*)(std::string_view utf8);

// The window styles and extended window styles (WS_*, WS_EX_* and each class's own) that the
// styles `templateStyle` of res::Style stand for.
struct Win32Styles {
    std::uint32_t style;
    std::uint32_t extendedStyle;
    bool operator==(const Win32Styles&) const = default;
};
Win32Styles win32Styles(std::uint32_t templateStyle) noexcept;

// `dialog` as 16-bit words, 32-bit values as two words (low first) and texts zero-ended, each
// control's part on a 32-bit boundary: the dialog's font is named `fontFace` at the template's
// size, and the caption and the controls' texts are converted by `widen`. Every control is a
// visible child; an icon static names its icon by ordinal.
std::vector<std::uint16_t> dialogTemplateEx(const res::DialogTemplate& dialog,
                                            std::wstring_view fontFace, Widen widen);

}  // namespace window
