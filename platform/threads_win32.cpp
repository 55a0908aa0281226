/*
 * Backs the lock, condition variable and thread classes with Windows' own slim locks, condition
 * variables and C runtime threads. RecursiveMutex adds an owner id and a depth on top of a plain
 * Mutex, which by itself cannot be locked twice by one thread. A thread's callable travels through
 * the heap: start hands it over, runBody destroys it after the run, and join closes the handle.
 */
#include "threads.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>

namespace platform {

// The void* members are used in place as the system's objects, so their sizes must agree.
static_assert(sizeof(void*) == sizeof(SRWLOCK) && sizeof(void*) == sizeof(CONDITION_VARIABLE));

namespace {

PSRWLOCK srwLock(void*& storage)
{
    return reinterpret_cast<PSRWLOCK>(&storage);
}

unsigned __stdcall runBody(void* body)
{
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return 0;
}

}  // namespace

void Mutex::lock()
{
    AcquireSRWLockExclusive(srwLock(m_lock));
}

void Mutex::unlock()
{
    ReleaseSRWLockExclusive(srwLock(m_lock));
}

bool Mutex::try_lock()
{
    return TryAcquireSRWLockExclusive(srwLock(m_lock)) != 0;
}

void RecursiveMutex::lock()
{
    const DWORD self = GetCurrentThreadId();
    // Only the owner itself can find its own id here, so the unlocked read cannot mislead.
    if (__atomic_load_n(&m_owner, __ATOMIC_ACQUIRE) != self) {
        m_mutex.lock();
        __atomic_store_n(&m_owner, self, __ATOMIC_RELEASE);
    }
    ++m_depth;
}

bool RecursiveMutex::try_lock()
{
    const DWORD self = GetCurrentThreadId();
    if (__atomic_load_n(&m_owner, __ATOMIC_ACQUIRE) != self) {
        if (!m_mutex.try_lock())
            return false;
        __atomic_store_n(&m_owner, self, __ATOMIC_RELEASE);
    }
    ++m_depth;
    return true;
}

void RecursiveMutex::unlock()
{
    // Only the owner changes the depth: after two locks it is 2, the first unlock leaves 1 and
    // keeps the mutex, the second releases it.
    if (--m_depth == 0) {
        // Cleared while the mutex is still held; afterwards, this store could wipe out the next
        // owner's id.
        __atomic_store_n(&m_owner, 0UL, __ATOMIC_RELEASE);
        m_mutex.unlock();
    }
}

void ConditionVariable::notify_one() noexcept
{
    WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition));
}

void ConditionVariable::notify_all() noexcept
{
    WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition));
}

void ConditionVariable::wait(std::unique_lock<Mutex>& lock)
{
    // Sleeping releases the lock and waking retakes it, so the unique_lock stays the owner
    // throughout. A wake-up can come without a notify, so callers must recheck their condition.
    SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition),
                              srwLock(lock.mutex()->m_lock), INFINITE, 0);
}

void* Thread::start(std::function<void()> body)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // _beginthreadex rather than CreateThread, so the C runtime is set up for the thread.
    const std::uintptr_t handle = _beginthreadex(nullptr, 0, runBody, owned.get(), 0, nullptr);
    if (handle == 0)
        throw std::system_error(errno, std::generic_category(), "cannot start a thread");
    // From here runBody owns the callable; had the start failed, the unique_ptr would have freed
    // it.
    owned.release();
    return reinterpret_cast<void*>(handle);
}

Thread::~Thread()
{
    if (m_handle != nullptr)
        std::terminate();
}

void Thread::join()
{
    WaitForSingleObject(static_cast<HANDLE>(m_handle), INFINITE);
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

}  // namespace platform
