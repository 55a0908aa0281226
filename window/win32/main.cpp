#include <windows.h>

#include "window/win32/packer_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    CPackerApp app;
    app.InitInstance();
    return 0;
}
