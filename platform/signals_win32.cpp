#include "signals.h"

#include <windows.h>

#include <atomic>

namespace platform {

namespace {

// What the console's handler calls; set only while runUntilInterrupted runs.
const std::function<void()>* g_stop = nullptr;
std::atomic<bool> g_stopped{false};

BOOL WINAPI onConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The system calls this on a thread of its own, once per event.
    if (!g_stopped.exchange(true))
        (*g_stop)();
    return TRUE;
}

}  // namespace

// Windows has no file size limit signal, and the hidden temporary file of a replacement is
// left to the process's end as it comes: nothing to prepare.
void installSignalHandling() {}

bool runUntilInterrupted(const std::function<void()>& body, const std::function<void()>& stop)
{
    g_stop = &stop;
    g_stopped.store(false);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    auto finish = [] { SetConsoleCtrlHandler(onConsoleControl, FALSE); };
    try {
        body();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return g_stopped.load();
}

}  // namespace platform
