#include "window/win32/packer_app.h"

#include <windows.h>

#include "platform/signals.h"
#include "window/win32/message_box.h"
#include "window/win32/packer_dlg.h"

CPackerApp::CPackerApp()
{
    // A listed file on a drive without a medium fails to open instead of asking for a disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    platform::installSignalHandling();
    // Taken now, so that an out-of-memory report has its caption and text ready.
    window::prepareReports();
}

void CPackerApp::InitInstance()
{
    // On this stack frame, image buffer and all: the window lives exactly as long as its run.
    CPackerDlg dlg;
    dlg.doModal();
}
