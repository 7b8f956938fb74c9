// Work over many blocks split among threads, for the passes whose blocks do not depend on one
// another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace kv {

// At most this many threads take part in one pass.
inline constexpr size_t kMaxPassThreads = 8;

// Runs work(begin, end) over [0, n) in parts, one per thread up to the number of processors, when
// n is at least minimum; otherwise, or where no thread can be started, on the calling thread. The
// parts together cover [0, n) once. When a part raises an exception, the first one is raised again
// here after every part has ended.
template <typename Work>
void ForEachPart(size_t n, size_t minimum, const Work& work) {
    const unsigned cores = std::thread::hardware_concurrency();
    const size_t parts = n < minimum ? 1 : std::min<size_t>(cores == 0 ? 1 : cores, kMaxPassThreads);
    if (parts <= 1) {
        work(size_t{0}, n);
        return;
    }
    const size_t step = (n + parts - 1) / parts;
    std::vector<std::exception_ptr> errors(parts);
    auto part = [&](size_t k) {
        try {
            work(std::min(n, k * step), std::min(n, (k + 1) * step));
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;  // part 0 is this thread's
    try {
        threads.reserve(parts - 1);
        for (; started < parts; ++started) threads.emplace_back(part, started);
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
