/*
 * Sets up the application, then blocks until its window closes.
 */
#include "window/qt/packer_app.h"

int main(int argc, char** argv)
{
    CPackerApp app(argc, argv);
    app.InitInstance();
    // Zero whether the window was accepted or rejected.
    return 0;
}
