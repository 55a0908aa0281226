#include "app/packer_app.h"

#include "platform/signals.h"
#include "res/version.h"
#include "ui/packer_dlg.h"

CPackerApp::CPackerApp(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::installSignalHandling();
    setApplicationVersion(QString::fromLatin1(res::kVersion));
    setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
}

bool CPackerApp::InitInstance()
{
    // On this stack frame, image buffer and all: the window lives exactly as long as its run,
    // and nothing refers to it once the run is over.
    CPackerDlg dlg;
    dlg.exec();
    return false;
}
