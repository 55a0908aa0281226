#include "signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "temporary_guard.h"

namespace platform {

namespace {

// What the handler may read at any moment: the name and folder are complete before the flag
// is set, and the flag is cleared before they change.
std::atomic<bool> g_guarded{false};
std::atomic<int> g_folder{-1};
char g_name[256];
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr int kCleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporaryAndDie(int signal)
{
    const int saved = errno;
    if (g_guarded.load())
        ::unlinkat(g_folder.load(), g_name, 0);
    // Dies of the signal as it would have without us: the default action, delivered as soon
    // as the handler returns and the signal is unblocked again.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
    errno = saved;
}

}  // namespace

void guardTemporary(int folderFd, const char* name) noexcept
{
    g_guarded.store(false);
    std::strncpy(g_name, name, sizeof g_name - 1);
    g_name[sizeof g_name - 1] = '\0';
    g_folder.store(folderFd);
    g_guarded.store(true);
}

void releaseTemporary() noexcept
{
    g_guarded.store(false);
}

void installSignalHandling()
{
    // A write past the size limit then fails with EFBIG, reported as a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : kCleanedUpSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        // Every cleaned-up signal waits while the handler runs, so that two arriving together
        // cannot interleave.
        for (const int other : kCleanedUpSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

bool runUntilInterrupted(const std::function<void()>& body, const std::function<void()>& stop)
{
    sigset_t awaited;
    sigemptyset(&awaited);
    int wakeUp = 0;  // one of the awaited signals
    for (const int signal : kCleanedUpSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaddset(&awaited, signal);
            wakeUp = signal;
        }
    }
    if (wakeUp == 0) {
        body();
        return false;
    }
    // Blocked here, so in every thread `body` starts, the signals wait for the one below.
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &awaited, &previousMask);
    std::atomic<bool> finished{false};
    std::atomic<bool> stopped{false};
    std::thread waiter([&] {
        int signal = 0;
        if (::sigwait(&awaited, &signal) == 0 && !finished.load()) {
            stopped.store(true);
            stop();
        }
    });
    auto finish = [&] {
        finished.store(true);
        // Wakes the waiter if no signal did; one that already ended ignores it.
        if (!stopped.load())
            ::pthread_kill(waiter.native_handle(), wakeUp);
        waiter.join();
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    };
    try {
        body();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return stopped.load();
}

}  // namespace platform
