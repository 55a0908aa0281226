#include "window/qt/packer_app.h"

#include <QFile>

#include "platform/signals.h"
#include "res/version.h"
#include "window/qt/packer_dlg.h"
#include "window/report.h"

CPackerApp::CPackerApp(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::installSignalHandling();
    // Qt names the application after the file name argv[0] gives, extension and all.
    const std::string name =
        window::applicationNameFromPath(QFile::encodeName(applicationName()).toStdString());
    setApplicationName(QFile::decodeName(QByteArray::fromStdString(name)));
    setApplicationVersion(QString::fromLatin1(res::kVersion));
    setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
}

void CPackerApp::InitInstance()
{
    // On this stack frame, image buffer and all: the window lives exactly as long as its run,
    // and nothing refers to it once the run is over.
    CPackerDlg dlg;
    dlg.exec();
}
