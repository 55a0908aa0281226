#pragma once

// The application: it runs the main window as a modal dialog and ends when the window ends.
class CPackerApp {
public:
    CPackerApp();

    // Runs the main window; no message loop follows, the program is over.
    void InitInstance();
};
