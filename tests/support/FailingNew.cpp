#include "tests/support/FailingNew.h"

#include <cstdlib>
#include <new>

namespace kvtest {

std::atomic<long> g_newCountdown{-1};
std::atomic<std::size_t> g_newFailFrom{0};
std::atomic<long> g_liveNews{0};

bool CountDownToFailure(std::atomic<long>& countdown) {
    long left = countdown.load();
    while (left >= 0 && !countdown.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0;
}

}  // namespace kvtest

void* operator new(std::size_t size) {
    const std::size_t failFrom = kvtest::g_newFailFrom;
    if (failFrom != 0 && size >= failFrom) throw std::bad_alloc();
    if (kvtest::CountDownToFailure(kvtest::g_newCountdown)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) {
        ++kvtest::g_liveNews;
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) --kvtest::g_liveNews;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
