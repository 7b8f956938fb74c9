// The rules of the five checks, run through the built plug-ins on programs made block by block.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/checks/CheckPlugins.h"
#include "tests/checks/ExpectedHits.h"
#include "tests/checks/ProgramBuilder.h"

namespace kvtest {
namespace {

// Every ordered comparison with NaN is false, so a check that compares with its reference flags
// nothing. Ribbart does not use its reference and still flags.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kLibraries[] = {"Tessolm", "Ribbart", "Quondel", "Zumbric", "Sulvane"};

// Sweeps as the reader stores them.
constexpr float kFullTurn = 6.2831854820251465f;   // 2 pi
// Rounded to float, this lies about 0.00001 degrees below 359, so the case with reference 359
// expects no hit for it.
constexpr float k359 = 6.2657318115234375f;        // 359 degrees
constexpr float k100 = 1.7453292608261108f;        // 100 degrees
constexpr float k80 = 1.3962633609771729f;         // 80 degrees
constexpr float kHalfTurn = 3.1415927410125732f;   // 180 degrees

// One program and the block indices, counted from 0 and ascending, that one check must flag. start
// comes last with a default so that a row gives it only when the first move has to begin
// elsewhere.
struct Case {
    const char* name;
    const char* library;
    double reference;
    std::vector<BlockSpec> blocks;
    std::vector<uint32_t> hits;
    NcPoint start = {0.0f, 0.0f, 200.0f};
};

// Angles are in radians, with 0 pointing to +X, and the sign of the sweep picks G02 or G03. The
// end point is stored as given, not computed, so it must fit the other values: center X 0, radius
// 2, start angle 0 and a half turn end at X -2.
BlockSpec ArcZX(NcPoint center, float radius, float startAngle, float sweep, NcPoint end) {
    BlockSpec b;
    b.kind = NCTYPE_ARC;
    b.modal = MODAL_G18 | MODAL_G90 | (sweep >= 0.0f ? MODAL_G02 : MODAL_G03);
    b.center = center;
    b.radius = radius;
    b.startAngle = startAngle;
    b.sweep = sweep;
    b.end = end;
    b.feed = 600.0f;
    return b;
}

BlockSpec Rapid(float x, float y, float z) {
    BlockSpec b = Line(x, y, z, 16000.0f);
    // Replaces the whole modal word, so no motion mode set by Line remains beside G00.
    b.modal = MODAL_G00 | MODAL_G17 | MODAL_G90;
    return b;
}

// Each block starts where the one before it ended, the first at start. In MoveUpToTheLimit the
// second line is flagged because it leaves from Z 1000, although it ends at 0. 0.001f is about
// 0.00100000005, above the double 0.001, so that line is not short. In ZxArcOverTheTop the first
// half turn peaks at 999 + 2 = 1001 and is flagged, while the second dips to 997 and is not.
const Case kCases[] = {
    // Tessolm: short lines, the first motion block never tested.
    {"ShortLineHalfMicronFlagged", "Tessolm", 0.001,
     {Line(0, 0, 0), Line(0.0005f, 0, 0)}, {1}},
    {"LineOfOneMicronAsFloatIsAboveTheDouble", "Tessolm", 0.001,
     {Line(0, 0, 0), Line(0.001f, 0, 0)}, {}},
    {"OnlyLineIsTheFirstMotionBlock", "Tessolm", 0.001, {Line(0, 0, 200)}, {}},
    {"PlainBlocksDoNotEndTheFirstMotion", "Tessolm", 0.001,
     {Plain(0, 0, 200), Line(0, 0, 200), Plain(0, 0, 200), Line(0, 0, 200)}, {3}},
    {"FirstMotionArcIsSkippedInstead", "Tessolm", 0.001,
     {ArcXY(kHalfTurn), Line(0, 10, 0), Line(0, 10, 0)}, {1, 2}},
    {"ArcsAreNeverFlagged", "Tessolm", 0.001,
     {Line(0, 10, 0), ArcXY(0.0f), ArcXY(kFullTurn)}, {}},
    {"ZeroReferenceFlagsOnlyZeroLength", "Tessolm", 0.0,
     {Line(1, 1, 1), Line(1, 1, 1), Line(1, 1, 1.0001f), Line(1, 1, 1.0001f)}, {1, 3}},
    {"ShortLineNaNReference", "Tessolm", kNaN, {Line(0, 0, 0), Line(0, 0, 0)}, {}},
    {"ShortRapidIsALineToo", "Tessolm", 0.001, {Line(5, 5, 5), Rapid(5, 5, 5)}, {1}},

    // Ribbart: full circles by their stored sweep, whatever the reference value.
    {"FullCircleBothWaysAndZeroSweep", "Ribbart", 0.0,
     {ArcXY(kFullTurn), ArcXY(-kFullTurn), ArcXY(0.0f), ArcXY(kHalfTurn), ArcXY(-kHalfTurn)},
     {0, 1, 2}},
    {"SweepNextToTwoPiIsNoFullCircle", "Ribbart", 0.0,
     {ArcXY(std::nextafter(kFullTurn, 0.0f)), ArcXY(k359), Line(0, 10, 0)}, {}},
    {"FullCircleNaNReference", "Ribbart", kNaN, {Line(0, 10, 0), ArcXY(kFullTurn)}, {1}},

    // Quondel: the absolute sweep against the reference angle in degrees.
    {"DefaultFlagsFullCirclesOnly", "Quondel", 359.0,
     {ArcXY(kFullTurn), ArcXY(-kFullTurn), ArcXY(0.0f), ArcXY(k359), ArcXY(-k359)}, {0, 1}},
    {"NinetyDegrees", "Quondel", 90.0,
     {ArcXY(k100), ArcXY(-k100), ArcXY(k80), ArcXY(-k80), Line(0, 0, 0)}, {0, 1}},
    {"LargeAngleNaNReference", "Quondel", kNaN, {ArcXY(kFullTurn), ArcXY(-kFullTurn)}, {}},

    // Zumbric: the highest Z of a move's box, from its start point.
    {"MoveUpToTheLimit", "Zumbric", 1000.0,
     {Line(0, 0, 1000), Line(0, 0, 0), Line(0, 0, 999.99f)}, {0, 1}},
    {"PlainBlockAtAnyHeight", "Zumbric", 1000.0, {Plain(0, 0, 5000), Plain(0, 0, 5000)}, {}},
    {"FirstBlockStartsAtTheMachiningStartPoint", "Zumbric", 1000.0,
     {Line(0, 0, 0), Line(0, 0, 0)}, {0}, {0, 0, 1500}},
    {"ZxArcOverTheTop", "Zumbric", 1000.0,
     {Line(2, 0, 999), ArcZX({0, 0, 999}, 2.0f, 0.0f, kHalfTurn, {-2, 0, 999}),
      ArcZX({0, 0, 999}, 2.0f, kHalfTurn, kHalfTurn, {2, 0, 999})},
     {1}},
    {"MaxZNaNReference", "Zumbric", kNaN, {Line(0, 0, 5000)}, {}},

    // Sulvane: feed rates of moves.
    {"FeedAtMostTheReference", "Sulvane", 1.0,
     {Line(1, 0, 0, 1.0f), Line(2, 0, 0, 1.5f), Rapid(3, 0, 0), Line(4, 0, 0, 0.0f),
      ArcXY(kHalfTurn, 0.5f), Plain(0, 0, 0)},
     {0, 3, 4}},
    {"ReferenceReachingTheRapidFeed", "Sulvane", 16000.0, {Rapid(3, 0, 0), Plain(0, 0, 0)}, {0}},
    {"SmallFeedNaNReference", "Sulvane", kNaN, {Line(4, 0, 0, 0.0f)}, {}},
};

class CheckRules : public ::testing::TestWithParam<Case> {};

TEST_P(CheckRules, FlagsTheExpectedBlocks) {
    const Case& c = GetParam();
    const LoadedCheck* check = FindCheck(c.library);
    // Fatal, because the pointer is dereferenced below; FindCheck has already reported why the
    // load failed.
    ASSERT_NE(check, nullptr);
    auto program = MakeProgram(c.blocks, c.start);
    const CheckResult result = RunCheck(*check, program.get(), c.reference);
    EXPECT_EQ(result.answer, 1);
    // count is what the plug-in reported, while hits was sized from the block, so these two lines
    // also prove that both agree.
    EXPECT_EQ(result.count, c.hits.size());
    EXPECT_EQ(result.hits, c.hits);
    // Without hits the plug-in must return no block at all, not an empty one.
    EXPECT_EQ(result.blockReturned, !c.hits.empty());
    EXPECT_EQ(result.blockLocks, 0u);
    // Four bytes for each index and nothing spare: three hits make a block of 12 bytes.
    EXPECT_EQ(result.blockSize, 4 * c.hits.size());
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // The library in front keeps names unique across checks and lets a
                             // test filter select the cases of one check.
                             return std::string(info.param.library) + "_" + info.param.name;
                         });

// What every check shares: the frame's answers to null arguments and to an empty program.
class CheckFrame : public ::testing::TestWithParam<const char*> {
protected:
    // When an assertion fails here, gtest skips the test body, so the tests use m_check without
    // testing it for null.
    void SetUp() override {
        m_check = FindCheck(GetParam());
        ASSERT_NE(m_check, nullptr);
    }
    // Borrowed from the cache inside FindCheck, so it is not freed here.
    const LoadedCheck* m_check = nullptr;
};

TEST_P(CheckFrame, EmptyProgramHasNoHitsAndNoBlock) {
    CKvNcCodePtrArray program;
    uint32_t count = 9;
    // Any non-null value will do, as it is only a marker. Together with the 9 in count it shows
    // that the plug-in itself writes null and 0; RunCheck starts from those values and could not
    // tell.
    HGLOBAL hits = reinterpret_cast<HGLOBAL>(&count);
    EXPECT_EQ(m_check->checkNcCode(&program, &count, &hits, 0.0), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(hits, nullptr);
}

TEST_P(CheckFrame, NullArgumentsWriteNothing) {
    // With reference 0 this program has a hit for each of the five checks, such as the second line
    // with no length and no feed, or the full circle. A plug-in that wrote before testing its
    // arguments would therefore be noticed.
    auto program = MakeProgram({Line(0, 0, 0), Line(0, 0, 0, 0.0f), ArcXY(kFullTurn, 0.0f)});
    const HGLOBAL untouched = reinterpret_cast<HGLOBAL>(&program);
    uint32_t count = 9;
    HGLOBAL hits = untouched;
    EXPECT_EQ(m_check->checkNcCode(nullptr, &count, &hits, 0.0), -1);
    // Each call leaves out one argument, and the markers passed for the others must keep their
    // values. checkNcCode answers -1 to a null argument, getPluginInfo answers 0.
    EXPECT_EQ(m_check->checkNcCode(program.get(), nullptr, &hits, 0.0), -1);
    EXPECT_EQ(hits, untouched);
    EXPECT_EQ(m_check->checkNcCode(program.get(), &count, nullptr, 0.0), -1);
    EXPECT_EQ(count, 9u);

    HGLOBAL name = untouched;
    HGLOBAL reference = untouched;
    double value = 42.0;
    EXPECT_EQ(m_check->getPluginInfo(nullptr, &reference, &value), 0);
    EXPECT_EQ(m_check->getPluginInfo(&name, nullptr, &value), 0);
    EXPECT_EQ(m_check->getPluginInfo(&name, &reference, nullptr), 0);
    EXPECT_EQ(name, untouched);
    EXPECT_EQ(reference, untouched);
    EXPECT_EQ(value, 42.0);
}

TEST_P(CheckFrame, TextBlocksAreUnlockedAndSizedToTheirText) {
    HGLOBAL name = nullptr;
    HGLOBAL reference = nullptr;
    double value = 0.0;
    ASSERT_EQ(m_check->getPluginInfo(&name, &reference, &value), 1);
    // Both blocks must exist even if a check names no reference; the empty text then takes one
    // byte.
    for (HGLOBAL block : {name, reference}) {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->lockCount, 0u);
        const char* text = static_cast<const char*>(kv::GlobalLock(block));
        // The size counts the terminating zero, so nothing may follow the text in the block. The
        // test frees both blocks, as getPluginInfo hands them to its caller.
        EXPECT_EQ(kv::GlobalSize(block), std::strlen(text) + 1);
        kv::GlobalUnlock(block);
        kv::GlobalFree(block);
    }
}

// Also covers the CheckFrame test defined below, since gtest joins tests with their parameters
// only when it registers them at startup.
INSTANTIATE_TEST_SUITE_P(Checks, CheckFrame, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) { return std::string(info.param); });

// Random programs against the rules computed apart from the plug-ins (ExpectedHits).
TEST_P(CheckFrame, RandomProgramsMatchAnIndependentComputation) {
    std::mt19937 random(20080621);
    const float coordinates[] = {0.0f, 0.0005f, 0.001f, 0.0015f, 10.0f, 999.0f, 1000.0f, 1200.0f};
    const float feeds[] = {0.0f, 0.5f, 1.0f, 1.5f, 600.0f, 16000.0f};
    const float sweeps[] = {0.0f, kFullTurn, -kFullTurn, k359, -k359, k100, -k80, kHalfTurn};
    const double references[] = {0.0, 0.001, 1.0, 90.0, 359.0, 1000.0, 16000.0, kNaN, -1.0};
    // Returns a copy, so a temporary std::array can be passed as well as the arrays above.
    auto pick = [&random](const auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<BlockSpec> blocks;
        // Zero is included, so some rounds can run on an empty program.
        const int count = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < count; ++i) {
            BlockSpec b;
            b.kind = std::uniform_int_distribution<int>(0, 2)(random);
            b.modal = MODAL_G90 | pick(std::array<uint32_t, 3>{MODAL_G17, MODAL_G18, MODAL_G19});
            b.end = {pick(coordinates), pick(coordinates), pick(coordinates)};
            // A plain block keeps feed 0, which is at most most of the references, so Sulvane has
            // to pass over it by its kind and not by its feed.
            b.feed = b.kind == NCTYPE_PLAIN ? 0.0f : pick(feeds);
            if (b.kind == NCTYPE_ARC) {
                // Center, radius, angles and end are drawn independently and need not describe a
                // real arc. That does no harm to the comparison, because the plug-in and
                // ExpectedHits are given the same stored fields.
                b.center = {pick(coordinates), pick(coordinates), pick(coordinates)};
                b.radius = pick(coordinates);
                b.startAngle = pick(sweeps);
                b.sweep = pick(sweeps);
            }
            blocks.push_back(b);
        }
        // A braced list is evaluated from left to right, so the draws happen in a fixed order and
        // the seed repeats the same programs.
        auto program = MakeProgram(blocks, {pick(coordinates), 0.0f, pick(coordinates)});
        const double reference = pick(references);
        const CheckResult result = RunCheck(*m_check, program.get(), reference);
        ASSERT_EQ(result.answer, 1);
        ASSERT_EQ(result.hits, ExpectedHits(GetParam(), *program, reference))
            << "round " << round << ", reference " << reference;
        ASSERT_EQ(result.count, result.hits.size());
    }
}

}  // namespace
}  // namespace kvtest
