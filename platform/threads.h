#pragma once

// Threads and locks for code that must also build with the win32 thread model of Debian's
// mingw-w64 (GCC 12), whose standard library has no std::thread constructor, std::mutex or
// std::condition_variable. Elsewhere these are the standard ones; on Windows they are the
// system's own, with the standard classes' meaning for what they offer: Mutex and
// RecursiveMutex lock and unlock (std::unique_lock takes them), ConditionVariable waits on a
// std::unique_lock<Mutex>, and Thread runs a callable until join().
#ifdef _WIN32
#include <functional>
#include <mutex>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace platform {

#ifdef _WIN32

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

private:
    friend class ConditionVariable;
    void* m_lock = nullptr;  // an SRWLOCK, which starts as all zeros
};

class RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

private:
    Mutex m_mutex;
    unsigned long m_owner = 0;  // the owning thread's id; 0: none
    unsigned m_depth = 0;
};

class ConditionVariable {
public:
    ConditionVariable() = default;
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;
    void notify_one() noexcept;
    void notify_all() noexcept;
    void wait(std::unique_lock<Mutex>& lock);
    template <class Predicate>
    void wait(std::unique_lock<Mutex>& lock, Predicate ready)
    {
        while (!ready())
            wait(lock);
    }

private:
    void* m_condition = nullptr;  // a CONDITION_VARIABLE, which starts as all zeros
};

class Thread {
public:
    // Starts `body` on a thread of its own; throws std::system_error when none can be made.
    template <class Body>
    explicit Thread(Body body) : m_handle(start(std::function<void()>(std::move(body))))
    {
    }
    Thread(Thread&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Thread& operator=(Thread&&) = delete;
    // As std::thread, a thread still joinable here ends the program.
    ~Thread();
    bool joinable() const noexcept { return m_handle != nullptr; }
    void join();

private:
    static void* start(std::function<void()> body);
    void* m_handle;
};

#else

using Mutex = std::mutex;
using RecursiveMutex = std::recursive_mutex;
using ConditionVariable = std::condition_variable;
using Thread = std::thread;

#endif

}  // namespace platform
