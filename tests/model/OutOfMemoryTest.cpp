// Out of memory while a block is made: the read ends with -1 and an empty program, and nothing
// stays allocated. This binary replaces the global allocation functions with the failing ones of
// tests/support/FailingNew.h, and the text duplication with one that can be told to fail the n-th
// call from now.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/NcReader.h"
#include "tests/support/FailingNew.h"

namespace {

using kvtest::g_liveNews;
using kvtest::g_newCountdown;

// Calls to strdup left before the next one fails; negative: never fail.
std::atomic<long> g_dupCountdown{-1};

}  // namespace

// The block text copy goes through strdup; this definition takes its place in this binary.
extern "C" char* strdup(const char* s) noexcept {
    if (kvtest::CountDownToFailure(g_dupCountdown)) return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

namespace {

struct OomCase {
    const char* name;
    std::string bytes;
    long countdown;  // allocations that succeed before the one that fails
    float arcTolerance;
};

// A file of 6 lines.
const std::string kSixLines = "G01 X1. F100\nG02 X2. I1.\n(COMMENT)\n\nG00 Z5.\nG03 X0. I-1.\n";

// 3000 lines of 64 bytes of storage each: three chunks of the blocks' arena.
std::string ThreeChunks() {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "G01 X1. Y2. F100\n";
    return bytes;
}

// The reader reserves the block array and the list of arcs whose angles come last, then makes
// the blocks with their texts in the chunks of an arena; with a tolerance above 0 each arc adds
// its points array once every line is read.
const OomCase kOomCases[] = {
    {"BlockArray", kSixLines, 0, 0},
    {"ArcList", kSixLines, 1, 0},
    {"BlockChunk", kSixLines, 2, 0},
    {"ArcPoints", kSixLines, 3, 0.1f},
    {"LastArcPoints", kSixLines, 4, 0.1f},
    {"LaterBlockChunk", ThreeChunks(), 3, 0},
    {"LastBlockChunk", ThreeChunks(), 4, 0},
};

class OutOfMemoryTest : public testing::TestWithParam<OomCase> {};

TEST_P(OutOfMemoryTest, ReadFailsWithAnEmptyProgram) {
    const OomCase& c = GetParam();
    TempNcFile file(c.bytes);
    CKvNcCodePtrArray program;
    program.arcTolerance = c.arcTolerance;
    program.shrink_to_fit();
    const long liveBefore = g_liveNews;
    g_newCountdown = c.countdown;
    const int result = ParseNcFile(file.path(), &program);
    const bool failed = g_newCountdown < 0;
    g_newCountdown = -1;
    EXPECT_TRUE(failed) << "the allocation meant to fail was never made";
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(program.empty());
    // The blocks made before the failure are released whole; only the reserved array stays.
    program.shrink_to_fit();
    EXPECT_EQ(g_liveNews, liveBefore);

    // Memory is back: the same file reads in full.
    EXPECT_EQ(ParseNcFile(file.path(), &program), 1);
    EXPECT_EQ(program.size(), static_cast<size_t>(std::count(c.bytes.begin(), c.bytes.end(), '\n')));
}

INSTANTIATE_TEST_SUITE_P(Reader, OutOfMemoryTest, testing::ValuesIn(kOomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutOfMemoryBlockTest, TextCopyFailureRaisesBadAlloc) {
    g_dupCountdown = 0;
    EXPECT_THROW(CKvNcCodeLine("G01 X1.", MODAL_G01, WORD_X, 1, {1, 0, 0}), std::bad_alloc);
    g_dupCountdown = 0;
    EXPECT_THROW(CKvNcCodeArc("G02 I1.", MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1, 0.1f),
                 std::bad_alloc);
    g_dupCountdown = -1;
}

TEST(OutOfMemoryBlockTest, TessellationFailureReleasesTheArc) {
    // The points array is the first allocation of the arc once its text is copied.
    g_newCountdown = 0;
    EXPECT_THROW(CKvNcCodeArc("G02 I1.", MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1, 0.1f),
                 std::bad_alloc);
    g_newCountdown = -1;
}

// The blocks that carry their text behind them: a failure of the one allocation, or of an arc's
// points array after it, raises std::bad_alloc and leaves nothing allocated.
TEST(OutOfMemoryBlockTest, BlocksWithTheirTextReleaseEverythingOnFailure) {
    const long liveBefore = g_liveNews;
    g_newCountdown = 0;
    EXPECT_THROW(CKvNcCode::Create("M08", 3, 0, 0, 0, {0, 0, 0}), std::bad_alloc);
    g_newCountdown = 0;
    EXPECT_THROW(CKvNcCodeLine::Create("G01 X1.", 7, MODAL_G01, WORD_X, 1, {1, 0, 0}),
                 std::bad_alloc);
    for (long countdown : {0L, 1L}) {
        g_newCountdown = countdown;
        EXPECT_THROW(CKvNcCodeArc::Create("G02 I1.", 7, MODAL_G02, {1, 0, 0}, WORD_I, 1,
                                          {0, 0, 0}, 1, 0, 1, 0.1f),
                     std::bad_alloc)
            << "countdown " << countdown;
    }
    g_newCountdown = -1;
    EXPECT_EQ(g_liveNews, liveBefore);
}

// Deleting through the base releases a block of either kind with all it holds.
TEST(OutOfMemoryBlockTest, DeleteThroughTheBaseReleasesEitherKindWhole) {
    const long liveBefore = g_liveNews;
    CKvNcCode* blocks[] = {
        CKvNcCode::Create("M08", 3, 0, 0, 0, {0, 0, 0}),
        CKvNcCodeLine::Create("G01 X1.", 7, MODAL_G01, WORD_X, 1, {1, 0, 0}),
        CKvNcCodeArc::Create("G02 I1.", 7, MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1,
                             0.1f),
        new CKvNcCode("M08", 0, 0, 0, {0, 0, 0}),
        new CKvNcCodeLine("G01 X1.", MODAL_G01, WORD_X, 1, {1, 0, 0}),
        new CKvNcCodeArc("G02 I1.", MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1, 0.1f),
    };
    EXPECT_EQ(g_liveNews, liveBefore + 8) << "six blocks and two points arrays";
    for (CKvNcCode* block : blocks) delete block;
    EXPECT_EQ(g_liveNews, liveBefore);
}

}  // namespace

namespace {

// An arena's chunk goes with the last of its blocks, whether the arena or a block goes last, and
// a block too large for a chunk is allocated alone.
TEST(BlockArenaTest, ChunkGoesWithItsLastBlock) {
    const std::string huge(100000, 'x');
    const long liveBefore = g_liveNews;
    CKvNcCode* blocks[4];
    {
        CKvNcBlockArena arena;
        blocks[0] = CKvNcCode::Create("M08", 3, 0, 0, 0, {0, 0, 0}, &arena);
        EXPECT_EQ(g_liveNews, liveBefore + 1) << "one chunk";
        blocks[1] = CKvNcCodeLine::Create("G01 X1.", 7, MODAL_G01, WORD_X, 1, {1, 0, 0}, &arena);
        blocks[2] = CKvNcCodeArc::Create("G02 I1.", 7, MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0},
                                         1, 0, 1, 0.1f, &arena);
        EXPECT_EQ(g_liveNews, liveBefore + 2) << "the chunk and the arc's points";
        blocks[3] = CKvNcCode::Create(huge.c_str(), huge.size(), 0, 0, 0, {0, 0, 0}, &arena);
        EXPECT_EQ(g_liveNews, liveBefore + 3) << "the large block alone";
        EXPECT_EQ(std::strcmp(blocks[3]->text, huge.c_str()), 0);
        EXPECT_EQ(std::strcmp(blocks[1]->text, "G01 X1."), 0);
    }
    delete blocks[3];
    delete blocks[0];
    delete blocks[2];
    EXPECT_EQ(g_liveNews, liveBefore + 1) << "the chunk stays while a block is in it";
    delete blocks[1];
    EXPECT_EQ(g_liveNews, liveBefore);

    // The blocks go first, the arena last.
    auto* arena = new CKvNcBlockArena;
    CKvNcCode* block = CKvNcCode::Create("M09", 3, 0, 0, 0, {0, 0, 0}, arena);
    delete block;
    EXPECT_EQ(g_liveNews, liveBefore + 2) << "the arena and its chunk";
    delete arena;
    EXPECT_EQ(g_liveNews, liveBefore);
}

}  // namespace
