#include <windows.h>

#include "platform/signals.h"
#include "window/win32/packer_dlg.h"
#include "window/win32/template_dialog.h"

namespace {

// The application: it runs the main window as a modal dialog and ends when the window ends.
class CPackerApp {
public:
    CPackerApp()
    {
        // A listed file on a drive without a medium fails to open instead of asking for a disk.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        platform::installSignalHandling();
        // Taken now, so that an out-of-memory report has its caption and text ready.
        window::prepareReports();
    }

    // Runs the main window, on this stack frame, image buffer and all; no message loop
    // follows, the program is over.
    void InitInstance()
    {
        CPackerDlg dlg;
        dlg.doModal();
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    CPackerApp app;
    app.InitInstance();
    return 0;
}
