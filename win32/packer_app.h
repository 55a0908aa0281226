#pragma once

// The application: it runs the main window as a modal dialog and ends when the window ends.
class CPackerApp {
public:
    CPackerApp();

    // Runs the main window; returns false, for there is no message loop after it.
    bool InitInstance();
};
