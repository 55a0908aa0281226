// The templates in the form Windows' dialog manager reads, byte by byte, with no Windows header
// and no wine: a layout fault here is a dialog that does not open, or opens wrong, on Windows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hex.h"
#include "res/dialog_template.h"
#include "window/dialog_template_ex.h"

namespace {

using testing_support::Bytes;
using testing_support::fromHex;

std::wstring widenAscii(std::string_view text)
{
    return std::wstring(text.begin(), text.end());
}

// The template as it lies in memory on Windows: each word low byte first.
Bytes templateBytes(const res::DialogTemplate& dialog, std::wstring_view fontFace)
{
    Bytes bytes;
    for (const std::uint16_t word : window::dialogTemplateEx(dialog, fontFace, widenAscii)) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

TEST(DialogTemplateEx, WritesTheDialogItsFontAndEachControlOnA32BitBoundary)
{
    constexpr res::ControlTemplate controls[] = {
        {7, res::ControlClass::Button, "Yes", 0, -1, 2, 30, 14,
         res::kDefPushButton | res::kTabStop},
        {-1, res::ControlClass::Static, "", 5, 3, 4, 20, 20, res::kIcon},
        {1000, res::ControlClass::ListView, "L", 0, 5, 6, 40, 30,
         res::kReport | res::kBorder | res::kTabStop},
    };
    constexpr std::uint32_t style =
        res::kPopup | res::kCaption | res::kSysMenu | res::kSetFont | res::kAppWindow;
    constexpr res::DialogFont font{"Unused", 8, 700, true};
    const res::DialogTemplate dialog{1, "Hi", 0, 0, 20, 10, font, style, true, controls};

    const Bytes expected = fromHex(
        "01 00 FF FF"                     // version 1 of the extended form
        " 00*4"                           // help id
        " 00 00 04 00"                    // WS_EX_APPWINDOW
        " 40 00 C8 80"                    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT
        " 03 00"                          // three controls
        " 00 00 00 00 14 00 0A 00"        // x, y, cx, cy
        " 00 00 00 00"                    // no menu, the dialog class
        " 48 00 69 00 00 00"              // "Hi"
        " 08 00 BC 02 01 01"              // 8 points, weight 700, italic, DEFAULT_CHARSET
        " 46 00 61 00 63 00 65 00 00 00"  // "Face"
        // The button: WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, at x -1, id 7, its
        // class by atom, "Yes", no creation data.
        " 00*8 01 00 01 50"
        " FF FF 02 00 1E 00 0E 00 07 00 00 00"
        " FF FF 80 00 59 00 65 00 73 00 00 00 00 00"
        // The icon static, id -1, naming icon 5, after a word that keeps it on 32 bits.
        " 00 00"
        " 00*8 03 00 00 50"
        " 03 00 04 00 14 00 14 00 FF FF FF FF"
        " FF FF 82 00 FF FF 05 00 00 00"
        // The list view, its class by name: WS_BORDER | WS_TABSTOP | LVS_REPORT, id 1000.
        " 00 00"
        " 00*8 01 00 81 50"
        " 05 00 06 00 28 00 1E 00 E8 03 00 00"
        " 53 00 79 00 73 00 4C 00 69 00 73 00 74 00"  // "SysListView32"
        " 56 00 69 00 65 00 77 00 33 00 32 00 00 00"
        " 4C 00 00 00 00 00");  // "L", no creation data
    EXPECT_EQ(templateBytes(dialog, L"Face"), expected);
}

TEST(DialogTemplateEx, ADialogThatNamesNoFontHasNoFontPart)
{
    constexpr res::ControlTemplate controls[] = {
        {2, res::ControlClass::ProgressBar, "", 0, 0, 0, 8, 8, res::kSmooth},
    };
    constexpr std::uint32_t style = res::kPopup | res::kModalFrame;
    constexpr res::DialogFont font{"Unused", 8, 0, false};
    const res::DialogTemplate dialog{1, "", 0, 0, 8, 8, font, style, false, controls};

    const Bytes expected = fromHex(
        "01 00 FF FF 00*8"
        " 80 00 00 80"  // WS_POPUP | DS_MODALFRAME
        " 01 00 00 00 00 00 08 00 08 00 00*4"
        " 00 00"             // an empty caption, and the control at once
        " 00*8 01 00 00 50"  // PBS_SMOOTH
        " 00 00 00 00 08 00 08 00 02 00 00 00"
        " 6D 00 73 00 63 00 74 00 6C 00 73 00 5F 00 70 00 72 00"  // "msctls_progress32"
        " 6F 00 67 00 72 00 65 00 73 00 73 00 33 00 32 00 00 00"
        " 00 00 00 00");  // no text, no creation data
    EXPECT_EQ(templateBytes(dialog, L"Unused"), expected);
}

}  // namespace
