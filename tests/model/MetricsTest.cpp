// Time, length and extents per motion mode and per speed class.
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/KvNcCode.h"
#include "model/NcMetrics.h"
#include "model/StopSignal.h"

namespace {

// Lower and upper bound. A feed below 100 is low, from 100 up to but not including 10000 medium,
// and from 10000 on high; results by speed class are indexed 0 high, 1 medium, 2 low.
const float kBounds[2] = {100, 10000};

// Runs both range operations on construction and keeps what they fill in. The plain names are
// indexed by motion mode, 0 to 3 for G00 to G03, and those with the s prefix by speed class.
struct Ranges {
    ModeValues minX, maxX, minY, maxY, minZ, maxZ;
    SpeedClassValues sMinX, sMaxX, sMinY, sMaxY, sMinZ, sMaxZ;
    explicit Ranges(const CKvNcCodePtrArray& program, const float bounds[2] = kBounds) {
        GetRangeByMode(program, minX, maxX, minY, maxY, minZ, maxZ);
        GetRangeBySpeed(program, bounds, sMinX, sMaxX, sMinY, sMaxY, sMinZ, sMaxZ);
    }
};

// With nothing measured, sums are 0 and extents keep their start values: a minimum of FLT_MAX and
// a maximum of -FLT_MAX, so that the first real coordinate replaces both. A minimum above its
// maximum therefore means that nothing was counted.
TEST(MetricsTest, EmptyProgram) {
    CKvNcCodePtrArray program;
    const ModeValues time = GetTimeByMode(program);
    const SpeedClassValues length = GetLengthBySpeed(program, kBounds);
    for (float v : time.values) EXPECT_EQ(v, 0.0f);
    for (float v : length.values) EXPECT_EQ(v, 0.0f);
    const Ranges r(program);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.minX[i], FLT_MAX);
        EXPECT_EQ(r.maxZ[i], -FLT_MAX);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.sMinY[i], FLT_MAX);
        EXPECT_EQ(r.sMaxX[i], -FLT_MAX);
    }
}

TEST(MetricsTest, RapidPlainAndFeedBlocks) {
    CKvNcCodePtrArray program;  // start (0, 0, 200)
    program.push_back(new CKvNcCodeLine("", MODAL_G00, WORD_Z, 16000, {0, 0, 10}));
    // A plain block has no path of its own, so it adds neither length nor time to G00; its point
    // only repeats the Z of 10 already reached.
    program.push_back(new CKvNcCode("", MODAL_G00, 0, 0, {0, 0, 10}));
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 50, {100, 0, 10}));

    const ModeValues time = GetTimeByMode(program);
    // The rapid goes from Z 200 to Z 10, and time is length / feed * 60: 190 / 16000 * 60 =
    // 0.7125. The feed block gives 100 / 50 * 60 = 120.
    EXPECT_EQ(FloatBits(time[0]), FloatBits(0.7125f));
    EXPECT_EQ(time[1], 120.0f);
    EXPECT_EQ(time[2], 0.0f);
    EXPECT_EQ(time[3], 0.0f);
    const ModeValues length = GetLengthByMode(program);
    EXPECT_EQ(length[0], 190.0f);
    EXPECT_EQ(length[1], 100.0f);
    const SpeedClassValues timeBySpeed = GetTimeBySpeed(program, kBounds);
    // The rapid falls in the high class, and the feed of 50 lies below the lower bound of 100,
    // hence in the low one. The medium class stays at 0.
    EXPECT_EQ(FloatBits(timeBySpeed[0]), FloatBits(0.7125f));
    EXPECT_EQ(timeBySpeed[1], 0.0f);
    EXPECT_EQ(timeBySpeed[2], 120.0f);
    const SpeedClassValues lengthBySpeed = GetLengthBySpeed(program, kBounds);
    EXPECT_EQ(lengthBySpeed[0], 190.0f);
    EXPECT_EQ(lengthBySpeed[1], 0.0f);
    EXPECT_EQ(lengthBySpeed[2], 100.0f);

    const Ranges r(program);
    EXPECT_EQ(r.minX[0], 0);
    EXPECT_EQ(r.maxX[0], 0);
    EXPECT_EQ(r.minZ[0], 10);
    // The start point of the program belongs to the extents of the first move, so the maximum is
    // 200 and not 10.
    EXPECT_EQ(r.maxZ[0], 200);
    // The G01 block begins where the block before it ended, at X 0, so its extents run from there
    // and not just to its own end at 100.
    EXPECT_EQ(r.minX[1], 0);
    EXPECT_EQ(r.maxX[1], 100);
    EXPECT_EQ(r.minZ[1], 10);
    EXPECT_EQ(r.maxZ[1], 10);
    // G02 and G03 do not occur, so their extents keep the start values.
    for (int mode : {2, 3}) {
        EXPECT_EQ(r.minX[mode], FLT_MAX);
        EXPECT_EQ(r.maxY[mode], -FLT_MAX);
    }
    EXPECT_EQ(r.sMinZ[0], 10);
    EXPECT_EQ(r.sMaxZ[0], 200);
    EXPECT_EQ(r.sMinX[2], 0);
    EXPECT_EQ(r.sMaxX[2], 100);
    EXPECT_EQ(r.sMinZ[2], 10);
    EXPECT_EQ(r.sMinX[1], FLT_MAX);
    EXPECT_EQ(r.sMaxZ[1], -FLT_MAX);
}

// One move with its feed and bounds, and the speed class it must fall in. The name also becomes
// the name of the test, so it may hold only letters, digits and underscores and must be unique.
struct ClassCase {
    const char* name;
    uint32_t modal;
    float feed;
    float lower;
    float upper;
    int expected;  // 0 high, 1 medium, 2 low
};

// The cases pin the order of the decisions. The rapid is settled before the feed is looked at, or
// its feed of 0 would make it low. The lower bound comes before the upper: with bounds 1000 and
// 100, a feed of 500 meets both conditions and must be low, while 5000 is not below 1000 and is
// high.
const ClassCase kClassCases[] = {
    {"AtLowerBoundIsMedium", MODAL_G01, 100, 100, 10000, 1},
    {"BelowLowerBoundIsLow", MODAL_G01, 99.99f, 100, 10000, 2},
    {"AtUpperBoundIsHigh", MODAL_G02, 10000, 100, 10000, 0},
    {"RapidIsHighWhateverItsFeed", MODAL_G00, 0, 100, 10000, 0},
    {"ZeroFeedIsLow", MODAL_G03, 0, 100, 10000, 2},
    {"CrossedBoundsHaveNoMedium", MODAL_G01, 500, 1000, 100, 2},
    {"CrossedBoundsAboveBoth", MODAL_G01, 5000, 1000, 100, 0},
};

class SpeedClassTest : public testing::TestWithParam<ClassCase> {};

TEST_P(SpeedClassTest, Class) {
    const ClassCase& c = GetParam();
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    program.push_back(new CKvNcCodeLine("", c.modal, WORD_X, c.feed, {10, 0, 0}));
    const float bounds[2] = {c.lower, c.upper};
    // Length is used and not time because the cases with feed 0 have no time to show. The whole 10
    // must land in the expected class and nothing in the other two.
    const SpeedClassValues length = GetLengthBySpeed(program, bounds);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(length[i], i == c.expected ? 10.0f : 0.0f) << i;
    // The class function alone must give the same index as the sums are filed under.
    EXPECT_EQ(GetSpeedClassIndex(*program[0], bounds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Metrics, SpeedClassTest, testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetricsTest, ZeroFeedCountsLengthButNoTime) {
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    // From the origin to (3, 4) is a length of 5. Dividing by a feed of 0 would give infinity, so
    // such a block has to be left out of the time sum.
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 0, {3, 4, 0}));
    EXPECT_EQ(GetLengthByMode(program)[1], 5.0f);
    EXPECT_EQ(GetTimeByMode(program)[1], 0.0f);
}

// Neither a modal word of 0 nor one with G90 alone names a motion mode, so these blocks belong to
// no mode and, although feed 0 would otherwise be low, to no speed class either.
TEST(MetricsTest, BlocksBeforeTheFirstMotionModeCountNowhere) {
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    program.push_back(new CKvNcCode("(COMMENT)", 0, 0, 0, {0, 0, 0}));
    program.push_back(new CKvNcCode("", MODAL_G90, 0, 0, {0, 0, 0}));
    const Ranges r(program);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.minX[i], FLT_MAX);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sMaxZ[i], -FLT_MAX);
}

TEST(MetricsTest, PlainBlockUnderG01WidensTheLowClass) {
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    // Not a move, but its end point still counts for the extents, and feed 0 puts it in the low
    // class. The minimum Z of 2 shows that only the end counts for such a block: with the start at
    // Z 0 included it would be 0.
    program.push_back(new CKvNcCode("M08", MODAL_G01, 0, 0, {-7, 3, 2}));
    const Ranges r(program);
    EXPECT_EQ(r.sMinX[2], -7);
    EXPECT_EQ(r.sMaxY[2], 3);
    EXPECT_EQ(r.minZ[1], 2);
    EXPECT_EQ(GetLengthBySpeed(program, kBounds)[2], 0.0f);
}

TEST(MetricsTest, FullCircleExtents) {
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 10, 0};
    // Start and end are the same point, so a box around the two would be empty in size. The
    // extents of 10 to either side of the centre can only come from the sweep of a full turn. Z
    // does not change and stays 0.
    program.push_back(new CKvNcCodeArc("", MODAL_G02, {0, 0, 0}, WORD_J, 500, {0, 10, 0}, 10, 0,
                                       6.2831855f, 0));
    const Ranges r(program);
    EXPECT_EQ(r.minX[2], -10);
    EXPECT_EQ(r.maxX[2], 10);
    EXPECT_EQ(r.minY[2], -10);
    EXPECT_EQ(r.maxY[2], 10);
    EXPECT_EQ(r.minZ[2], 0);
    EXPECT_EQ(r.maxZ[2], 0);
}

TEST(MetricsTest, SumsAreRoundedToFloatAtEveryBlock) {
    // Lengths 1, 2^-24 and 2^-24: in float each addition rounds back to 1, in double the sum
    // would be 1 + 2^-23.
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    const float tiny = std::ldexp(1.0f, -24);
    // At a feed of 60 the time in seconds equals the length, so the same three values test the
    // rounding of the time sum as well.
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 60, {1, 0, 0}));
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_Y, 60, {1, tiny, 0}));
    // Back to Y 0, which makes the second step of 2^-24. 1 + 2^-24 lies halfway between two floats
    // and rounds to the even one, which is 1.
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_Y, 60, {1, 0, 0}));
    EXPECT_EQ(GetLengthByMode(program)[1], 1.0f);
    EXPECT_EQ(GetLengthBySpeed(program, kBounds)[2], 1.0f);  // 60 is below the lower bound
    EXPECT_EQ(GetTimeByMode(program)[1], 1.0f);
}

// A line that counts how often it is measured.
class CountingLine : public CKvNcCodeLine {
public:
    // calls points to two counters owned by the test: [0] for lengths, [1] for bounding boxes.
    // Because they lie outside the object, the const overrides can count, and one pair can serve
    // several lines. The counters must outlive the lines.
    CountingLine(uint32_t modal, float feed, NcPoint end, int* calls)
        : CKvNcCodeLine("", modal, WORD_X, feed, end), m_calls(calls) {}
    float GetLength(const NcPoint* start) const override {
        ++m_calls[0];
        return CKvNcCodeLine::GetLength(start);
    }
    void GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const override {
        ++m_calls[1];
        CKvNcCodeLine::GetBoundingBox(start, min, max);
    }

private:
    int* m_calls;
};

TEST(MeasureProgramTest, AsksEachCountedBlockOnce) {
    // Declared before the program, so the counters are destroyed after it and the lines it holds.
    int calls[2] = {0, 0};
    CKvNcCodePtrArray program;
    program.push_back(new CountingLine(0, 0, {1, 0, 0}, calls));  // before any motion mode
    program.push_back(new CountingLine(MODAL_G00, 16000, {1, 2, 3}, calls));
    // A feed of 0 gives no time, but the block still has to be asked for its length and box.
    program.push_back(new CountingLine(MODAL_G01, 0, {4, 2, 3}, calls));
    program.push_back(new CountingLine(MODAL_G01, 500, {4, 6, 3}, calls));
    ProgramMeasures m;
    MeasureProgram(program, kBounds, &m);
    // Three of the four lines: the first has no motion mode and must not be measured at all.
    // Asking once for the sums by mode and again for those by speed class would give 6.
    EXPECT_EQ(calls[0], 3);
    EXPECT_EQ(calls[1], 3);
    // The G01 moves are 3 long, from (1, 2, 3) to (4, 2, 3), and 4 long, on to (4, 6, 3). Only the
    // second has a feed, so the time is 4 / 500 * 60 = 0.48, worked out in double and rounded to
    // float once.
    EXPECT_EQ(m.lengthByMode[1], 7.0f);
    EXPECT_EQ(m.timeByMode[1], static_cast<float>(4.0 / 500 * 60));
}

// A line that asks for a stop when it is measured, as a pause of the user in the middle of the
// measuring: the walk must end within a few thousand blocks after it, on every part's thread.
class StoppingLine : public CKvNcCodeLine {
public:
    StoppingLine(NcPoint end, kv::ManualResetEvent* stop, std::atomic<int>* measured)
        : CKvNcCodeLine("", MODAL_G01, WORD_X, 500, end), m_stop(stop), m_measured(measured) {}
    float GetLength(const NcPoint* start) const override {
        if (++*m_measured == kStopAt) m_stop->Set();
        return CKvNcCodeLine::GetLength(start);
    }
    static constexpr int kStopAt = 20000;

private:
    kv::ManualResetEvent* m_stop;
    std::atomic<int>* m_measured;
};

class MeasureStopTest : public testing::TestWithParam<size_t> {};

// Stopped part way, the measuring answers 0 and leaves the figures as they were; the blocks
// after the stop are not all measured.
TEST_P(MeasureStopTest, EndsSoonAfterTheStopAndLeavesTheFigures) {
    const ForcedPassThreads threads(GetParam());
    constexpr int kBlocks = 400000;
    kv::ManualResetEvent stop;
    std::atomic<int> measured{0};
    CKvNcCodePtrArray program;
    for (int i = 0; i < kBlocks; ++i)
        program.push_back(new StoppingLine({static_cast<float>(i % 7), 0, 0}, &stop, &measured));
    const ThreadStopEvent own(&stop);
    ProgramMeasures m;
    std::memset(&m, 0x5A, sizeof m);
    ProgramMeasures before = m;
    EXPECT_EQ(MeasureProgram(program, kBounds, &m), 0);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
    // Each part stops at its next test: within 4096 blocks of the stop.
    EXPECT_LT(measured.load(), StoppingLine::kStopAt + static_cast<int>(GetParam()) * 4096);

    stop.Reset();
    measured = kBlocks;  // no stop again
    EXPECT_EQ(MeasureProgram(program, kBounds, &m), 1);
    EXPECT_EQ(m.lengthByMode[1], GetLengthByMode(program)[1]);
}

INSTANTIATE_TEST_SUITE_P(MeasureProgramTest, MeasureStopTest,
                         testing::Values(size_t{1}, size_t{3}, kv::kMaxPassThreads));

// Of two NaN lengths the earlier one is what the sum holds (the sum so far is the first operand
// of each addition), in the single pass as in the operations of their own, whatever order the
// compiler adds in.
TEST(MeasureProgramTest, EarlierNanWins) {
    // The two NaNs differ in their sign bit, which tells them apart. Both orders are tried, so a
    // sum that merely prefers one sign fails in one of them.
    for (const float first : {NAN, -NAN}) {
        CKvNcCodePtrArray program;
        program.machiningStartPoint = {0, 0, 0};
        program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 60, {first, 0, 0}));
        program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 60, {-first, 0, 0}));
        // Its own end is finite, but it starts at the NaN end of the block before, so its length
        // is NaN too and must not displace the first one.
        program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 60, {1, 0, 0}));
        const uint32_t earlier = FloatBits(first);
        ProgramMeasures m;
        MeasureProgram(program, kBounds, &m);
        EXPECT_EQ(FloatBits(m.lengthByMode[1]), earlier);
        EXPECT_EQ(FloatBits(m.timeByMode[1]), earlier);
        EXPECT_EQ(FloatBits(m.lengthBySpeed[2]), earlier);
        EXPECT_EQ(FloatBits(m.timeBySpeed[2]), earlier);
        EXPECT_EQ(FloatBits(GetLengthByMode(program)[1]), earlier);
        EXPECT_EQ(FloatBits(GetTimeByMode(program)[1]), earlier);
        EXPECT_EQ(FloatBits(GetLengthBySpeed(program, kBounds)[2]), earlier);
        EXPECT_EQ(FloatBits(GetTimeBySpeed(program, kBounds)[2]), earlier);
    }
}

// A program of every kind of block, with awkward feed rates and zeros of both signs, measured in
// one pass and by the six operations: every figure must have the same bits. A program of many
// blocks takes the pass that computes the blocks' shares on several threads; without NaN and
// infinite values its sums stay finite, so a share computed wrongly shows, and with every Z a
// zero of either sign in the XY plane the Z extents are ties that only the first block settles.
void ExpectSameBitsAsTheSixOperations(int blockCount, bool nonFinite) {
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0.1f, -0.2f, 50};
    // A fixed seed, so that a failure comes back on the next run.
    unsigned seed = 7;
    auto next = [&seed] {
        // The unsigned product wraps on overflow, which is well defined. The low bits of such a
        // generator repeat after a few steps, so the shift drops eight of them; otherwise the
        // small remainders taken below would follow short cycles.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto coordinate = [&] {
        // One draw decides everything: multiples of 500, 501 and 503 become NaN, infinity and
        // zero, with the sign taken from the same number, for example 500 gives -NaN and 1000
        // gives NaN. The rest spread over about -100.3 to 100.3, and dividing by 997 leaves
        // fractions that binary floats must round.
        const unsigned r = next();
        if (nonFinite && r % 500 == 0) return r % 1000 == 0 ? NAN : -NAN;
        if (nonFinite && r % 501 == 0) return r % 2 ? INFINITY : -INFINITY;
        if (r % 503 == 0) return r % 2 ? 0.0f : -0.0f;
        return static_cast<float>(static_cast<int>(r % 200001) - 100000) / 997.0f;
    };
    // The order matters twice. A finite run draws only from the first seven, so infinity, NaN and
    // the negative feed must stay last, and the entries at 4 and 5 also serve as a second pair of
    // bounds. A feed of 1e-30 turns a length of 100 into a time of 6e33, which would swallow the
    // ordinary shares of a sum; finite runs use 1 in its place.
    const float feeds[] = {0, 50, 100, 99.99f, 10000, 12000, nonFinite ? 1e-30f : 1, INFINITY, NAN, -5};
    const uint32_t planes[] = {0, MODAL_G17, MODAL_G18, MODAL_G19};
    for (int i = 0; i < blockCount; ++i) {
        // Finite runs keep to no plane word or G17, because an arc in the G18 or G19 plane would
        // reach along Z and break the ties between zeros.
        const uint32_t plane = nonFinite ? planes[next() % 4] : planes[next() % 2];
        // The first ten blocks have no motion mode and must count nowhere. The shift by 0 to 3
        // picks G00 to G03 and relies on their flags being neighbouring bits in that order.
        const uint32_t modal = (i < 10 ? 0 : MODAL_G00 << (next() % 4)) | plane;
        const float feed = feeds[next() % (nonFinite ? 10 : 7)];
        auto z = [&] { return nonFinite ? coordinate() : next() % 2 ? 0.0f : -0.0f; };
        const NcPoint end = {coordinate(), coordinate(), z()};
        // The kind is drawn apart from the mode, so an arc under G00 or a plain block under G02
        // occurs as well. An arc need not fit its end points either: the two ways of measuring
        // only have to agree.
        switch (next() % 3) {
        case 0: program.push_back(new CKvNcCode("", modal, 0, feed, end)); break;
        case 1: program.push_back(new CKvNcCodeLine("", modal, WORD_X, feed, end)); break;
        default: {
            // From -6 to just under 6 radians, so arcs turn either way but never complete a
            // circle.
            const float sweep = static_cast<float>((next() % 1000) / 1000.0 * 12.0 - 6.0);
            const float start = static_cast<float>((next() % 1000) / 1000.0 * 6.0 - 3.0);
            program.push_back(new CKvNcCodeArc("", modal, {coordinate(), coordinate(), z()},
                                               WORD_I, feed, end, std::fabs(coordinate()), start,
                                               sweep, 0));
            break;
        }
        }
    }
    // The second pair is 10000 and 12000 from the feeds, so blocks lie exactly on both bounds: a
    // feed of 10000 is high under kBounds and medium here.
    for (const float* bounds : {kBounds, static_cast<const float*>(feeds + 4)}) {
        ProgramMeasures m;
        MeasureProgram(program, bounds, &m);
        const ModeValues timeByMode = GetTimeByMode(program);
        const SpeedClassValues timeBySpeed = GetTimeBySpeed(program, bounds);
        const ModeValues lengthByMode = GetLengthByMode(program);
        const SpeedClassValues lengthBySpeed = GetLengthBySpeed(program, bounds);
        const Ranges r(program, bounds);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Compared by bits, since NaN equals nothing and the sign of a zero would go
            // unnoticed. That sign shows which block settled a tie.
            EXPECT_EQ(FloatBits(m.timeByMode[i]), FloatBits(timeByMode[i]));
            EXPECT_EQ(FloatBits(m.lengthByMode[i]), FloatBits(lengthByMode[i]));
            EXPECT_EQ(FloatBits(m.minXByMode[i]), FloatBits(r.minX[i]));
            EXPECT_EQ(FloatBits(m.maxXByMode[i]), FloatBits(r.maxX[i]));
            EXPECT_EQ(FloatBits(m.minYByMode[i]), FloatBits(r.minY[i]));
            EXPECT_EQ(FloatBits(m.maxYByMode[i]), FloatBits(r.maxY[i]));
            EXPECT_EQ(FloatBits(m.minZByMode[i]), FloatBits(r.minZ[i]));
            EXPECT_EQ(FloatBits(m.maxZByMode[i]), FloatBits(r.maxZ[i]));
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(FloatBits(m.timeBySpeed[i]), FloatBits(timeBySpeed[i]));
            EXPECT_EQ(FloatBits(m.lengthBySpeed[i]), FloatBits(lengthBySpeed[i]));
            EXPECT_EQ(FloatBits(m.minXBySpeed[i]), FloatBits(r.sMinX[i]));
            EXPECT_EQ(FloatBits(m.maxXBySpeed[i]), FloatBits(r.sMaxX[i]));
            EXPECT_EQ(FloatBits(m.minYBySpeed[i]), FloatBits(r.sMinY[i]));
            EXPECT_EQ(FloatBits(m.maxYBySpeed[i]), FloatBits(r.sMaxY[i]));
            EXPECT_EQ(FloatBits(m.minZBySpeed[i]), FloatBits(r.sMinZ[i]));
            EXPECT_EQ(FloatBits(m.maxZBySpeed[i]), FloatBits(r.sMaxZ[i]));
        }
    }
}

TEST(MeasureProgramTest, SameBitsAsTheSixOperations) {
    // Few blocks but all the awkward values: NaN, infinities, negative feeds and arcs in all three
    // planes.
    ExpectSameBitsAsTheSixOperations(5000, true);
}

// The threaded pass with as many threads as the parameter, on any machine: an even split, an
// uneven one and the most threads a pass takes.
class MeasureByThreadsTest : public testing::TestWithParam<size_t> {};

TEST_P(MeasureByThreadsTest, SameBitsAsTheSixOperations) {
    // Has to stay in scope during the measurement: when it is destroyed, the number of threads
    // follows the processors again.
    const ForcedPassThreads threads(GetParam());
    // The forced number only takes effect from a minimum number of items on, below which a pass
    // stays in one part, hence the large program.
    ExpectSameBitsAsTheSixOperations(300000, false);
}

INSTANTIATE_TEST_SUITE_P(MeasureProgramTest, MeasureByThreadsTest,
                         testing::Values(size_t{2}, size_t{3}, kv::kMaxPassThreads));

TEST(ModeValuesTest, MinAndMax) {
    // FLT_MAX is the mark of an unused mode for a minimum, but Max gives it no special treatment
    // and returns it like any other value.
    const ModeValues a = {{FLT_MAX, 5, FLT_MAX, 3}};
    EXPECT_EQ(a.Min(), 3.0f);
    EXPECT_EQ(a.Max(), FLT_MAX);
    const ModeValues unset = {{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX}};
    EXPECT_EQ(unset.Max(), -FLT_MAX);
    // A NaN in first place stays, because no comparison with it is true and so no later value
    // replaces it.
    const ModeValues nanFirst = {{NAN, 1, 2, 3}};
    EXPECT_TRUE(std::isnan(nanFirst.Min()));
    EXPECT_TRUE(std::isnan(nanFirst.Max()));
    // A later NaN loses its comparison and is passed over: Min goes from 2 past NaN to 1, and Max
    // from 2 to 3.
    const ModeValues nanLater = {{2, NAN, 1, 3}};
    EXPECT_EQ(nanLater.Min(), 1.0f);
    EXPECT_EQ(nanLater.Max(), 3.0f);
}

}  // namespace
