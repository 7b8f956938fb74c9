// The thread waits on its shared state until it is resumed; the state lives as long as either the
// thread or the object needs it, so a detached thread never touches freed memory.
#include "platform/Thread.h"

#include <chrono>
#include <system_error>

namespace kv {

struct Thread::State {
    std::mutex mutex;
    std::condition_variable cv;
    Proc proc = nullptr;
    void* param = nullptr;
    bool resumed = false;
    bool cancelled = false;  // given up before it was resumed: ends without running proc
    bool finished = false;
    unsigned exitCode = STILL_ACTIVE;
};

void Thread::Run(std::shared_ptr<State> state) {
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->cv.wait(lock, [&] { return state->resumed || state->cancelled; });
        if (!state->resumed) return;
    }
    const unsigned code = state->proc(state->param);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->exitCode = code;
        state->finished = true;
    }
    state->cv.notify_all();
}

Thread::~Thread() {
    if (!m_state) return;
    bool finished;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        finished = m_state->finished;
    }
    if (finished) {
        if (m_thread.joinable()) m_thread.join();
    } else {
        Detach();
    }
}

bool Thread::CreateSuspended(Proc proc, void* param) {
    if (m_state || !proc) return false;
    auto state = std::make_shared<State>();
    state->proc = proc;
    state->param = param;
    try {
        m_thread = std::thread(Run, state);
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

void Thread::Resume() {
    if (!m_state) return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->resumed || m_state->cancelled) return;
        m_state->resumed = true;
    }
    m_state->cv.notify_all();
}

unsigned Thread::GetExitCode() const {
    if (!m_state) return STILL_ACTIVE;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->finished ? m_state->exitCode : STILL_ACTIVE;
}

bool Thread::Join(unsigned timeoutMs) {
    if (!m_state) return true;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        auto done = [this] { return m_state->finished; };
        if (timeoutMs == WAIT_INFINITE) {
            m_state->cv.wait(lock, done);
        } else if (!m_state->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
            return false;
        }
    }
    // proc has returned; the thread only has its last instructions left.
    if (m_thread.joinable()) m_thread.join();
    return true;
}

void Thread::Detach() {
    if (!m_state) return;
    bool suspended;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        suspended = !m_state->resumed;
        if (suspended) m_state->cancelled = true;
    }
    if (suspended) {
        // Nobody could resume it any more: let it end without running proc.
        m_state->cv.notify_all();
        if (m_thread.joinable()) m_thread.join();
    } else if (m_thread.joinable()) {
        m_thread.detach();
    }
    m_state.reset();
}

}  // namespace kv
