// Replacement global operator new and delete for test binaries that run out of memory on
// purpose: operator new can be told to fail the n-th call from now, or every call for at least a
// given size, and the replacement counts the allocations still live. Link FailingNew.cpp into a
// binary of its own: the replacement holds for every allocation of that binary.
#pragma once

#include <atomic>
#include <cstddef>

namespace kvtest {

// Calls to operator new left before the next one fails; negative: never fail.
extern std::atomic<long> g_newCountdown;
// Every allocation of at least this many bytes fails; 0: none.
extern std::atomic<std::size_t> g_newFailFrom;
// Allocations made by operator new and not yet released by operator delete.
extern std::atomic<long> g_liveNews;

// Counts one call down on countdown: true for the call that reaches 0, which leaves the countdown
// negative. A negative countdown stays as it is and never fails.
bool CountDownToFailure(std::atomic<long>& countdown);

}  // namespace kvtest
