// Work over many blocks split among threads, for the passes whose blocks do not depend on one
// another.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "model/StopSignal.h"

namespace kv {

// At most this many threads take part in one pass.
inline constexpr size_t kMaxPassThreads = 8;

namespace detail {
inline std::atomic<size_t> g_passThreads{0};
}  // namespace detail

// Makes the passes use threads threads (up to kMaxPassThreads) as if there were that many
// processors, so that a test takes the threaded paths on any machine; 0 goes back to the
// processors' count.
inline void SetPassThreads(size_t threads) { detail::g_passThreads = threads; }

// The number of parts that ForEachPart splits n items into: one per processor (or per thread
// that SetPassThreads set), up to kMaxPassThreads, when n is at least minimum; else 1.
inline size_t PassParts(size_t n, size_t minimum) {
    if (n < minimum) return 1;
    size_t threads = detail::g_passThreads;
    if (threads == 0) threads = std::thread::hardware_concurrency();
    return std::min<size_t>(threads == 0 ? 1 : threads, kMaxPassThreads);
}

// Runs work(part, begin, end) for each of parts parts of [0, n), which together cover it once in
// order, part 0 on the calling thread and every other on a thread of its own; a part whose thread
// cannot be started runs on the calling thread too. ContinueCallback answers on every part's thread
// as on the calling one. When a part raises an exception, the first one is raised again here after
// every part has ended.
template <typename Work>
void ForEachPart(size_t n, size_t parts, const Work& work) {
    if (parts <= 1) {
        work(size_t{0}, size_t{0}, n);
        return;
    }
    const size_t step = (n + parts - 1) / parts;
    std::vector<std::exception_ptr> errors(parts);
    auto part = [&](size_t k) {
        try {
            work(k, std::min(n, k * step), std::min(n, (k + 1) * step));
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    const ManualResetEvent* stop = CallingThreadStopEvent();
    std::vector<std::thread> threads;
    size_t started = 1;  // part 0 is this thread's
    try {
        threads.reserve(parts - 1);
        for (; started < parts; ++started) {
            threads.emplace_back([&part, stop](size_t k) {
                const ThreadStopEvent own(stop);
                part(k);
            }, started);
        }
    } catch (...) {
        // What could not be handed to a thread is done here.
    }
    part(0);
    for (size_t k = started; k < parts; ++k) part(k);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace kv
