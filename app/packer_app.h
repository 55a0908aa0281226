#pragma once

#include <QApplication>

// The application object. Its name, which captions every message box, is the executable's
// file name without its extension, so a copy of the program under another name captions with
// that name.
class CPackerApp : public QApplication {
    Q_OBJECT

public:
    CPackerApp(int& argc, char** argv);

    // The application name for the executable file named `fileName`: the name without its
    // last extension ("Packer.EXE" is "Packer"); a name that is all extension stays whole.
    static QString applicationNameOf(const QString& fileName);

    // The start-up routine: runs the main window modally and returns once it has ended.
    // Returns false: no event loop follows, the program is over.
    bool InitInstance();
};
