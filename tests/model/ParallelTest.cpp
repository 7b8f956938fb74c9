// The split of a pass among threads, with the number of threads forced as the tests of the
// threaded passes force it.
#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/Parallel.h"
#include "model/StopSignal.h"

namespace {

TEST(ParallelTest, ForcedThreadsSetTheParts) {
    {
        const ForcedPassThreads threads(3);
        EXPECT_EQ(kv::PassParts(1000, 1000), 3u);
        EXPECT_EQ(kv::PassParts(999, 1000), 1u);  // below the minimum: one part
    }
    {
        const ForcedPassThreads threads(kv::kMaxPassThreads + 5);
        EXPECT_EQ(kv::PassParts(1000, 10), kv::kMaxPassThreads);
    }
    // Back to the processors.
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    EXPECT_EQ(kv::PassParts(1000, 10), std::min<size_t>(cores, kv::kMaxPassThreads));
}

// Every item once, in parts that follow one another in order, each part on a thread of its own.
TEST(ParallelTest, ForcedPartsRunOnThreadsOfTheirOwn) {
    const ForcedPassThreads threads(3);
    const size_t n = 10;
    const size_t parts = kv::PassParts(n, 1);
    ASSERT_EQ(parts, 3u);
    std::vector<int> visits(n, 0);
    std::vector<std::pair<size_t, size_t>> ranges(parts);
    std::mutex mutex;
    std::set<std::thread::id> ids;
    kv::ForEachPart(n, parts, [&](size_t part, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) ++visits[i];
        ranges[part] = {begin, end};
        std::lock_guard<std::mutex> lock(mutex);
        ids.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(visits, std::vector<int>(n, 1));
    EXPECT_EQ(ranges, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {4, 8}, {8, 10}}));
    EXPECT_EQ(ids.size(), parts);
}

// On every part's thread ContinueCallback answers as on the thread that began the pass, which
// asks its own event and not g_stopEvent, which a newer run may hold.
TEST(ParallelTest, PartsStopWithTheThreadThatBeganThePass) {
    const ForcedPassThreads threads(3);
    const auto saved = g_stopEvent;
    for (const bool ownSet : {true, false}) {
        SCOPED_TRACE(ownSet);
        kv::ManualResetEvent own(ownSet);
        g_stopEvent = std::make_shared<kv::ManualResetEvent>(!ownSet);
        const ThreadStopEvent onThisThread(&own);
        std::vector<int> answers(3, -1);
        kv::ForEachPart(3, 3, [&](size_t part, size_t, size_t) {
            answers[part] = ContinueCallback(0, 0);
        });
        EXPECT_EQ(answers, std::vector<int>(3, ownSet ? 0 : 1));
    }
    g_stopEvent = saved;
}

}  // namespace
