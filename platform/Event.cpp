// Manual-reset event over a mutex and a condition variable. The flag itself is atomic so that a
// zero-time wait (IsSet) never takes the lock.
#include "platform/Event.h"

#include <chrono>

namespace kv {

void ManualResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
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

}  // namespace kv
