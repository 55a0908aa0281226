#include "app/packer_app.h"

#include "platform/signals.h"
#include "res/version.h"
#include "ui/packer_dlg.h"

CPackerApp::CPackerApp(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::installSignalHandling();
    // Qt names the application after the file name argv[0] gives, extension and all.
    setApplicationName(applicationNameOf(applicationName()));
    setApplicationVersion(QString::fromLatin1(res::kVersion));
    setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
}

QString CPackerApp::applicationNameOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool CPackerApp::InitInstance()
{
    // On this stack frame, image buffer and all: the window lives exactly as long as its run,
    // and nothing refers to it once the run is over.
    CPackerDlg dlg;
    dlg.exec();
    return false;
}
