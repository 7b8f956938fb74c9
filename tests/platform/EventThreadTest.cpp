/*
 * Checks the manual-reset event, the wait on two events, and the thread wrapper that starts
 * suspended and can be joined, detached or destroyed while running. The thread tests share a Work
 * object with RunWork: the body signals that it started, then blocks until the test releases it,
 * so the test decides when the thread is running and when it may end. Time is measured on a steady
 * clock, with a little slack on lower bounds and wide slack on upper ones, so that a busy machine
 * does not fail them.
 */
#include "platform/Event.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed, so the difference cannot go
// negative.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(PlatformEvent, ManualResetStaysSetUntilReset) {
    ManualResetEvent ev;
    EXPECT_FALSE(ev.IsSet());
    EXPECT_FALSE(ev.Wait(0));
    ev.Set();
    EXPECT_TRUE(ev.IsSet());
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_TRUE(ev.Wait(1000));  // a wait does not reset it
    EXPECT_TRUE(ev.IsSet());
    ev.Reset();
    EXPECT_FALSE(ev.IsSet());
    EXPECT_FALSE(ev.Wait(0));

    ManualResetEvent initially(true);
    EXPECT_TRUE(initially.IsSet());
}

TEST(PlatformEvent, WaitTimesOutAndWakesOnSet) {
    ManualResetEvent ev;
    auto start = Clock::now();
    EXPECT_FALSE(ev.Wait(60));
    // The bound is 5 ms under the timeout, to allow for rounding to whole milliseconds and timer
    // granularity.
    EXPECT_GE(MsSince(start), 55);

    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ev.Set();
    });
    start = Clock::now();
    EXPECT_TRUE(ev.Wait(10000));
    // The setter fires after about 20 ms. Anything under 5000 shows that Set woke the wait, rather
    // than its 10000 ms timeout ending it.
    EXPECT_LT(MsSince(start), 5000);
    setter.join();
}

TEST(PlatformEvent, WaitForEitherAnswersTheSignalledOneOrTimesOut) {
    ManualResetEvent first, second;
    auto start = Clock::now();
    // The answer is the index of the signalled event, 0 or 1, and -1 on timeout.
    EXPECT_EQ(WaitForEither(first, second, 60), -1);
    EXPECT_GE(MsSince(start), 55);
    second.Set();
    EXPECT_EQ(WaitForEither(first, second, 0), 1);
    first.Set();
    EXPECT_EQ(WaitForEither(first, second, 0), 0);  // both: the first
    second.Reset();
    // With the first event still set, even an unlimited wait has to return at once; otherwise the
    // test would hang here.
    EXPECT_EQ(WaitForEither(first, second, WAIT_INFINITE), 0);
}

TEST(PlatformEvent, WaitForEitherWakesOnEitherSet) {
    // Each event is tried in turn, so a wait that really watches just one of them would hang in
    // one of the two rounds.
    for (int which : {0, 1}) {
        ManualResetEvent events[2];
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            events[which].Set();
        });
        const auto start = Clock::now();
        EXPECT_EQ(WaitForEither(events[0], events[1], WAIT_INFINITE), which);
        EXPECT_LT(MsSince(start), 5000);
        setter.join();
    }
}

// The thread's body waits for the test to let it finish, and records that it ran.
struct Work {
    ManualResetEvent started;
    ManualResetEvent release;
    std::atomic<bool> ran{false};
    // Atomic because the test polls it from its own thread while the body writes it.
    std::atomic<bool> done{false};
    unsigned code = 42;
};

// The code is copied before done is set, because a test that sees done may destroy the Work object
// at once. Reading work->code in the return statement would then touch freed memory.
unsigned RunWork(void* param) {
    Work* work = static_cast<Work*>(param);
    work->ran = true;
    work->started.Set();
    work->release.Wait(60000);
    const unsigned code = work->code;
    work->done = true;  // the last touch of *work
    return code;
}

TEST(PlatformThread, ExitCodeStillActiveUntilItReturns) {
    Work work;
    Thread thread;
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    ASSERT_TRUE(thread.CreateSuspended(RunWork, &work));
    EXPECT_TRUE(thread.IsCreated());
    // A thread object takes one thread; a second create is refused and leaves the first in place.
    EXPECT_FALSE(thread.CreateSuspended(RunWork, &work));

    // Suspended: nothing runs, the exit code says still active, a bounded join times out.
    EXPECT_FALSE(work.started.Wait(50));
    EXPECT_FALSE(work.ran);
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    EXPECT_FALSE(thread.Join(10));

    thread.Resume();
    ASSERT_TRUE(work.started.Wait(10000));
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    const auto start = Clock::now();
    // The body is blocked on release, so the join has to use up its 80 ms and report failure
    // without ending the thread.
    EXPECT_FALSE(thread.Join(80));
    EXPECT_GE(MsSince(start), 75);

    work.release.Set();
    EXPECT_TRUE(thread.Join(10000));
    EXPECT_EQ(thread.GetExitCode(), 42u);
    // Joining a finished thread again succeeds at once, and the exit code stays readable.
    EXPECT_TRUE(thread.Join(0));
}

TEST(PlatformThread, InfiniteJoinAndZeroExitCode) {
    Work work;
    work.code = 0;
    // Set before the thread exists, so the body passes its wait without stopping.
    work.release.Set();
    Thread thread;
    ASSERT_TRUE(thread.CreateSuspended(RunWork, &work));
    thread.Resume();
    thread.Resume();  // a second resume changes nothing
    EXPECT_TRUE(thread.Join(WAIT_INFINITE));
    // Zero is a real exit code and must not be mistaken for "no code yet".
    EXPECT_EQ(thread.GetExitCode(), 0u);
}

TEST(PlatformThread, DestroyingARunningThreadDetachesIt) {
    // Declared outside the inner block, so the data outlives the Thread object and the detached
    // thread can go on using it.
    auto work = std::make_unique<Work>();
    {
        Thread thread;
        ASSERT_TRUE(thread.CreateSuspended(RunWork, work.get()));
        thread.Resume();
        ASSERT_TRUE(work->started.Wait(10000));
    }
    // The object is gone; the thread still runs and finishes on its own.
    EXPECT_FALSE(work->done);
    work->release.Set();
    // A detached thread cannot be joined, so its end is polled for, up to 1000 times 5 ms, or
    // about 5 seconds.
    for (int i = 0; i < 1000 && !work->done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(work->done);
}

TEST(PlatformThread, DestroyingASuspendedThreadNeverRunsIt) {
    Work work;
    const auto start = Clock::now();
    {
        Thread thread;
        ASSERT_TRUE(thread.CreateSuspended(RunWork, &work));
    }
    // Destruction must not wait for a body that was never resumed, and must not start it in order
    // to get rid of it.
    EXPECT_LT(MsSince(start), 5000);
    EXPECT_FALSE(work.ran);
}

TEST(PlatformThread, DetachGivesTheThreadUp) {
    auto work = std::make_unique<Work>();
    Thread thread;
    ASSERT_TRUE(thread.CreateSuspended(RunWork, work.get()));
    thread.Resume();
    ASSERT_TRUE(work->started.Wait(10000));
    thread.Detach();
    EXPECT_FALSE(thread.IsCreated());
    // After the detach the object behaves as if nothing was created: there is no exit code to
    // report, and a join has nothing to wait for and succeeds at once.
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    EXPECT_TRUE(thread.Join(0));
    work->release.Set();
    for (int i = 0; i < 1000 && !work->done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(work->done);
}

}  // namespace
