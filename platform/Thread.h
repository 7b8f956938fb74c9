// A thread object that is created suspended and started with Resume, whose exit code reads
// STILL_ACTIVE while it has not finished, and which can be joined with a bound.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kv {

constexpr unsigned STILL_ACTIVE = 259;
constexpr unsigned WAIT_INFINITE = 0xFFFFFFFFu;

class Thread {
public:
    using Proc = unsigned (*)(void* param);

    Thread() = default;
    // Joins a finished thread; a thread that still runs is detached (there is no safe forced end).
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the thread suspended: proc(param) runs only after Resume. False when the thread
    // cannot be created or this object already holds one.
    bool CreateSuspended(Proc proc, void* param);
    // Lets a suspended thread run; does nothing otherwise.
    void Resume();
    bool IsCreated() const { return m_state != nullptr; }
    // The value that proc returned, or STILL_ACTIVE while it has not returned (also while
    // suspended). STILL_ACTIVE as well when no thread was created.
    unsigned GetExitCode() const;
    // Waits up to timeoutMs (WAIT_INFINITE: no bound) for the thread to finish; true when it has.
    bool Join(unsigned timeoutMs);
    // Gives up the thread: it runs on alone and this object no longer refers to it.
    void Detach();

private:
    struct State;
    // The thread's body: waits to be resumed (or given up), runs proc, records its result.
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace kv
