#pragma once

#include <QApplication>

// The application object. Its name, which captions every message box, is the executable's
// file name without its extension, so a copy of the program under another name captions with
// that name.
class CPackerApp : public QApplication {
    Q_OBJECT

public:
    CPackerApp(int& argc, char** argv);

    // The start-up routine: runs the main window modally and returns once it has ended; no
    // event loop follows, the program is over.
    void InitInstance();
};
