/*
 * Shows reports as Windows message boxes. The caption and the out-of-memory text are
 * function-local statics, built on first use; prepareReports forces that early, so that showReport
 * can later put up the out-of-memory box without converting text.
 */
#include "window/win32/message_box.h"

#include "platform/win32.h"

namespace window {

using platform::win32::narrow;
using platform::win32::widenText;

namespace {

const std::wstring& outOfMemoryText()
{
    static const std::wstring text = widenText(outOfMemoryReport().text);
    return text;
}

}  // namespace

const std::wstring& applicationName()
{
    static const std::wstring name = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            // A length equal to the buffer size means the path was cut off, so the buffer doubles,
            // 260 to 520 and so on, until the path fits.
            const DWORD length =
                GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        return widenText(applicationNameFromPath(narrow(path)));
    }();
    return name;
}

void prepareReports()
{
    applicationName();
    outOfMemoryText();
}

void showReport(HWND owner, const Report& report)
{
    UINT style = MB_OK | (report.icon == Icon::Stop ? MB_ICONSTOP : MB_ICONEXCLAMATION);
    if (report.modality == Modality::System)
        style |= MB_SYSTEMMODAL;
    // The report is recognised by the address of its text, not by comparing characters. The
    // widened temporary for other texts lives until MessageBoxW returns.
    const bool prepared = report.text.data() == outOfMemoryReport().text.data();
    MessageBoxW(owner, prepared ? outOfMemoryText().c_str() : widenText(report.text).c_str(),
                applicationName().c_str(), style);
}

}  // namespace window
