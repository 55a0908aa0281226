/*
 * Runs the main window to its end; the exit code is 0 whatever InitInstance() returns.
 */
#include <windows.h>

#include "win32/packer_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    CPackerApp app;
    app.InitInstance();
    return 0;
}
