// Manual-reset event over a mutex and a condition variable. The flag itself is atomic so that a
// zero-time wait (IsSet) never takes the lock. A wait on two events sleeps on one condition
// variable shared by all such waits, which every Set wakes; events are set seldom, so the waits
// woken for another pair of events cost nothing worth a list of waiters per event.
#include "platform/Event.h"

#include <chrono>

namespace kv {

namespace {

std::mutex g_eitherMutex;
std::condition_variable g_eitherSet;

}  // namespace

void ManualResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
    // Taking the shared mutex orders this flag before the test of a wait that is about to sleep:
    // that wait either sees the flag or is asleep when it is notified.
    { std::lock_guard<std::mutex> lock(g_eitherMutex); }
    g_eitherSet.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set.store(false, std::memory_order_release);
}

bool ManualResetEvent::Wait(unsigned timeoutMs) {
    if (IsSet()) return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return m_set.load(std::memory_order_acquire); });
}

int WaitForEither(const ManualResetEvent& first, const ManualResetEvent& second,
                  unsigned timeoutMs) {
    auto signalled = [&] { return first.IsSet() ? 0 : second.IsSet() ? 1 : -1; };
    std::unique_lock<std::mutex> lock(g_eitherMutex);
    g_eitherSet.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return signalled() >= 0; });
    return signalled();
}

}  // namespace kv
