// A manual-reset event: once set it stays signalled until reset.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kv {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    // A zero-time wait: true when signalled. Lock-free, cheap enough to ask before every line.
    bool IsSet() const { return m_set.load(std::memory_order_acquire); }
    // Waits up to timeoutMs milliseconds; true when the event was or became signalled.
    bool Wait(unsigned timeoutMs);

private:
    std::atomic<bool> m_set;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// Waits up to timeoutMs milliseconds until either event is signalled, asleep meanwhile. 0 when
// first is signalled, else 1 when second is; -1 on time-out.
int WaitForEither(const ManualResetEvent& first, const ManualResetEvent& second,
                  unsigned timeoutMs);

}  // namespace kv
