#include "window/qt/packer_app.h"

#include <QFile>
#include <QProxyStyle>
#include <map>

#include "platform/signals.h"
#include "res/version.h"
#include "window/qt/packer_dlg.h"
#include "window/report.h"

namespace {

// The platform's own style, but a standard icon is looked up once: Qt searches the icon theme
// afresh each time it is asked for one, some 2,000 failed file probes for a message box's icon.
class KeptIconsStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        auto kept = m_icons.find(icon);
        if (kept == m_icons.end())
            kept = m_icons.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
        return kept->second;
    }

private:
    mutable std::map<StandardPixmap, QIcon> m_icons;
};

}  // namespace

CPackerApp::CPackerApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new KeptIconsStyle);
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
