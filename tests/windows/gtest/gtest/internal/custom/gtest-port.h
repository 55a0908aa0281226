#pragma once

// GoogleTest's hook for a platform of its own, taken by the Windows build. GCC 12's win32
// thread model has no std::mutex, which GoogleTest's Notification is made of; this one waits
// on an atomic flag instead. Only GoogleTest's own thread helpers use it, none of our tests.

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { m_notified.store(true); }
    void WaitForNotification()
    {
        while (!m_notified.load()) {
        }
    }

private:
    std::atomic<bool> m_notified{false};
};

}  // namespace testing::internal
