// The block classes and their geometry: angles, same-point test, lengths, bounding boxes, division
// counts and tessellation.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/KvNcCode.h"
#include "model/NcGeometry.h"

namespace {

// All three floats lie slightly above the true angles. kPiF is exactly twice kHalfPiF and kTwoPiF
// twice kPiF, so sums such as -kHalfPiF + kPiF land exactly on a quarter turn in the cases below.
constexpr float kTwoPiF = 6.2831855f;  // 2 pi as the nearest float
constexpr float kPiF = 3.1415927f;
constexpr float kHalfPiF = 1.5707964f;

// --- GetPlaneAngle -----------------------------------------------------------------------------

struct AngleCase {
    const char* name;
    NcPoint point;
    NcPoint center;
    uint32_t flags;
    double expected;
};

// Angle 0 points along +Y in XY, +X in ZX and +Z in YZ, and a quarter turn leads to +X, +Z and +Y.
// In XY this is atan2(dx, dy): a delta of (-5, -5) gives -3 pi / 4. No plane flag means XY. The
// range is open at -pi, so straight back is +pi even when the cross delta is -0.
const AngleCase kAngleCases[] = {
    {"CentreItself", {3, 4, 5}, {3, 4, 5}, 0, 0.0},
    {"XyTowardPlusY", {0, 5, 0}, {0, 0, 0}, 0, 0.0},
    {"XyTowardPlusX", {5, 0, 0}, {0, 0, 0}, MODAL_G17, M_PI / 2},
    {"XyTowardMinusYIsPlusPi", {0, -5, 0}, {0, 0, 0}, 0, M_PI},
    {"XyMinusZeroDeltaIsPlusPi", {-0.0f, -5, 0}, {0, 0, 0}, 0, M_PI},
    {"XyTowardMinusX", {-5, 0, 0}, {0, 0, 0}, 0, -M_PI / 2},
    {"XyThirdQuadrant", {-5, -5, 0}, {0, 0, 0}, 0, -3 * M_PI / 4},
    {"XyIgnoresZ", {0, 0, 7}, {0, 0, 0}, 0, 0.0},
    {"ZxTowardPlusX", {5, 9, 0}, {0, 0, 0}, MODAL_G18, 0.0},
    {"ZxTowardPlusZ", {0, -9, 5}, {0, 0, 0}, MODAL_G18, M_PI / 2},
    {"YzTowardPlusZ", {9, 0, 5}, {0, 0, 0}, MODAL_G19, 0.0},
    {"YzTowardPlusY", {-9, 5, 0}, {0, 0, 0}, MODAL_G19, M_PI / 2},
    {"G17WinsOverG18", {5, 0, 0}, {0, 0, 0}, MODAL_G17 | MODAL_G18, M_PI / 2},
    {"TinyCrossDeltaGivesZeroNotNan", {1e-30f, 5, 0}, {0, 0, 0}, 0, 0.0},
};

class PlaneAngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(PlaneAngleTest, Angle) {
    const AngleCase& c = GetParam();
    const double a = GetPlaneAngle(c.point, c.center, c.flags);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, c.expected, 1e-15);
    // EXPECT_NEAR takes -0 and +0 as equal; the sign bit makes sure that a zero angle comes out as
    // +0.
    EXPECT_EQ(std::signbit(a), std::signbit(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Geometry, PlaneAngleTest, testing::ValuesIn(kAngleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two points differ in Z alone, so they coincide in XY and differ in both planes that contain
// Z. A NaN coordinate makes a point differ even from itself.
TEST(GeometryTest, SamePlanePointComparesOnlyTheInPlaneAxes) {
    const NcPoint p = {1, 2, 3};
    const NcPoint q = {1, 2, 9};
    EXPECT_TRUE(IsSamePlanePoint(p, q, 0));
    EXPECT_TRUE(IsSamePlanePoint(p, q, MODAL_G17));
    EXPECT_FALSE(IsSamePlanePoint(p, q, MODAL_G18));
    EXPECT_FALSE(IsSamePlanePoint(p, q, MODAL_G19));
    const NcPoint n = {NAN, 2, 3};
    EXPECT_FALSE(IsSamePlanePoint(n, n, 0));
}

// A negative argument gives 0, but NaN has to pass through. A guard written as "x > 0 ? sqrt(x) :
// 0" would turn NaN into 0 and fail the last line.
TEST(GeometryTest, VectorLengthAndSafeSqrt) {
    EXPECT_EQ(GetVectorLength({3, 4, 0}), 5.0f);
    EXPECT_EQ(GetVectorLength({3, 0, 4}), 5.0f);
    EXPECT_EQ(GetVectorLength({0, 0, 0}), 0.0f);
    EXPECT_EQ(SafeSqrt(-1.0), 0.0);
    EXPECT_EQ(SafeSqrt(4.0), 2.0);
    EXPECT_TRUE(std::isnan(SafeSqrt(NAN)));
}

// --- lengths -------------------------------------------------------------------------------------

TEST(BlockTest, NullTextBecomesEmptyAndTypesAnswerThroughTheBase) {
    std::unique_ptr<CKvNcCode> plain(new CKvNcCode(nullptr, 0, 0, 0, {1, 2, 3}));
    std::unique_ptr<CKvNcCode> line(new CKvNcCodeLine(nullptr, MODAL_G01, WORD_X, 5, {1, 2, 3}));
    std::unique_ptr<CKvNcCode> arc(
        new CKvNcCodeArc(nullptr, MODAL_G02, {0, 0, 0}, WORD_I, 5, {1, 2, 3}, 1, 0, 1, 0));
    for (const auto* block : {plain.get(), line.get(), arc.get()}) {
        ASSERT_NE(block->text, nullptr);
        EXPECT_STREQ(block->text, "");
    }
    EXPECT_EQ(plain->GetType(), NCTYPE_PLAIN);
    EXPECT_EQ(line->GetType(), NCTYPE_LINE);
    EXPECT_EQ(arc->GetType(), NCTYPE_ARC);
    // Bytes above 0x7F that form no valid UTF-8 must be kept as they are: the text is copied, not
    // decoded.
    CKvNcCode copied("G01 X1.\xff\x80", 0, 0, 0, {0, 0, 0});
    EXPECT_STREQ(copied.text, "G01 X1.\xff\x80");
}

TEST(BlockTest, Lengths) {
    const NcPoint origin = {0, 0, 0};
    CKvNcCodeLine line("", MODAL_G01, WORD_X, 100, {3, 4, 0});
    EXPECT_EQ(line.GetLength(&origin), 5.0f);
    CKvNcCodeLine still("", MODAL_G01, WORD_X, 100, {0, 0, 0});
    EXPECT_EQ(still.GetLength(&origin), 0.0f);
    // A plain block has length 0 although its end lies 50 away from the start, even with the G01
    // flag set: the class decides, not the modal flags.
    CKvNcCode plain("", MODAL_G01, 0, 0, {30, 40, 0});
    EXPECT_EQ(plain.GetLength(&origin), 0.0f);

    // An arc's length is the sweep times the radius, here 2 pi * 5 = 31.4159. A helix combines
    // that with its rise as the sides of a right triangle: a rise of 2 and an arc of 6.2832 give
    // sqrt(4 + 39.478) = 6.5938.
    CKvNcCodeArc circle("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 5, 0}, 5, 0, kTwoPiF, 0);
    EXPECT_EQ(FloatBits(circle.GetLength(&origin)), FloatBits(31.415928f));
    CKvNcCodeArc helix("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 1, 2}, 1, 0, kTwoPiF, 0);
    EXPECT_EQ(FloatBits(helix.GetLength(&origin)), FloatBits(6.5938168f));
    // The rise is measured from the centre's level, whatever the start point is.
    const NcPoint far = {100, 100, 100};
    EXPECT_EQ(FloatBits(helix.GetLength(&far)), FloatBits(6.5938168f));
}

// --- bounding boxes ------------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    uint32_t flags;
    NcPoint start;
    NcPoint center;
    NcPoint end;
    float radius;
    float startAngle;
    float sweep;
    NcPoint min;
    NcPoint max;
};

// The box starts from the start and end points, then takes in the circle's extreme at each quarter
// turn strictly inside the sweep. HalfCircleThroughZero runs from -pi/2 to pi/2, so only angle 0
// is inside and raises max Y to 0 + 5. FullCircleFromZero has pi/2, pi and 3 pi / 2 inside; its +Y
// extreme comes from the start point itself.
const BoxCase kBoxCases[] = {
    {"HalfCircleThroughZero", MODAL_G02, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, 5, -kHalfPiF, kPiF,
     {0, 0, 0}, {10, 5, 0}},
    {"FullCircleFromZero", MODAL_G02, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}, 10, 0, kTwoPiF,
     {-10, -10, 0}, {10, 10, 0}},
    {"CounterClockwiseThroughZero", MODAL_G03, {5, 0, 0}, {0, 0, 0}, {-5, 0, 0}, 5, kHalfPiF,
     -kPiF, {-5, 0, 0}, {5, 5, 0}},
    // The end lies farther out than the radius, past the quarter turn: the quarter's extreme
    // replaces the end's X, so the box ends short of the end point.
    {"QuadrantReplacesFartherEnd", MODAL_G02, {0, 5, 0}, {0, 0, 0}, {7.0710678f, -7.0710678f, 0},
     5, 0, 2.3561945f, {0, -7.0710678f, 0}, {5, 5, 0}},
    {"HelixAddsNothingAlongZ", MODAL_G02, {0, 1, 0}, {0, 0, 0}, {0, 1, 10}, 1, 0, kTwoPiF,
     {-1, -1, 0}, {1, 1, 10}},
    {"ZxPlane", MODAL_G02 | MODAL_G18, {0, 0, -5}, {0, 0, 0}, {0, 0, 5}, 5, -kHalfPiF, kPiF,
     {0, 0, -5}, {5, 0, 5}},
    {"YzPlane", MODAL_G02 | MODAL_G19, {0, -5, 0}, {0, 0, 0}, {0, 5, 0}, 5, -kHalfPiF, kPiF,
     {0, -5, 0}, {0, 5, 5}},
    {"ZeroSweepIsStartAndEnd", MODAL_G02, {0, 5, 0}, {0, 0, 0}, {0, 9, 0}, 5, 0, 0, {0, 5, 0},
     {0, 9, 0}},
};

class ArcBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(ArcBoxTest, Box) {
    const BoxCase& c = GetParam();
    // With tolerance 0 the arc gets no tessellated points, so the box has to come from the centre,
    // radius and angles alone.
    CKvNcCodeArc arc("", c.flags, c.center, WORD_I, 100, c.end, c.radius, c.startAngle, c.sweep, 0);
    NcPoint min, max;
    arc.GetBoundingBox(&c.start, &min, &max);
    EXPECT_EQ(min.x, c.min.x);
    EXPECT_EQ(min.y, c.min.y);
    EXPECT_EQ(min.z, c.min.z);
    EXPECT_EQ(max.x, c.max.x);
    EXPECT_EQ(max.y, c.max.y);
    EXPECT_EQ(max.z, c.max.z);
}

INSTANTIATE_TEST_SUITE_P(Geometry, ArcBoxTest, testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The box by its definition, quarter turn by quarter turn: every angle k * pi / 2 (k = -7 .. 7, as
// floats) strictly inside the swept interval puts the circle's extreme in that direction.
void ReferenceArcBox(const CKvNcCodeArc& arc, const NcPoint& start, NcPoint* min, NcPoint* max) {
    *min = *max = start;
    const NcPoint& e = arc.endPoint;
    min->x = e.x < min->x ? e.x : min->x;
    min->y = e.y < min->y ? e.y : min->y;
    min->z = e.z < min->z ? e.z : min->z;
    max->x = e.x > max->x ? e.x : max->x;
    max->y = e.y > max->y ? e.y : max->y;
    max->z = e.z > max->z ? e.z : max->z;
    // Added in double and narrowed to float once. For a negative sweep the end becomes lo and the
    // start becomes hi. If the sum is NaN both comparisons are false, lo and hi are both NaN, and
    // no quarter turn passes the strict test below.
    const double end = static_cast<double>(arc.startAngle) + arc.sweepAngle;
    const float lo = end > arc.startAngle ? arc.startAngle : static_cast<float>(end);
    const float hi = end < arc.startAngle ? arc.startAngle : static_cast<float>(end);
    // A is the axis that angle 0 points along, B the one a quarter turn further on. XY is the
    // default; G17 wins over the other planes and G18 over G19, the same order in which the flags
    // must be read by the code under test.
    float *maxA = &max->y, *maxB = &max->x, *minA = &min->y, *minB = &min->x;
    float ca = arc.center.y, cb = arc.center.x;
    if (!(arc.modalFlags & MODAL_G17) && (arc.modalFlags & MODAL_G18)) {
        maxA = &max->x, maxB = &max->z, minA = &min->x, minB = &min->z;
        ca = arc.center.x, cb = arc.center.z;
    } else if (!(arc.modalFlags & MODAL_G17) && (arc.modalFlags & MODAL_G19)) {
        maxA = &max->z, maxB = &max->y, minA = &min->z, minB = &min->y;
        ca = arc.center.z, cb = arc.center.y;
    }
    const double r = arc.radius;
    for (int k = -7; k <= 7; ++k) {
        // Rounded to float before comparing, because the limits are floats too. An arc that starts
        // or ends exactly on the rounded quarter turn therefore does not count it as inside.
        const float angle = static_cast<float>(k * (M_PI / 2.0));
        if (!(lo < angle && angle < hi)) continue;
        // The two low bits give the direction for negative k as well: -1 & 3 is 3, and -pi/2
        // points the same way as 3 pi / 2. The extreme is assigned, not merged, so it replaces an
        // end point lying farther out; repeated turns in one direction write the same value again.
        switch (k & 3) {
        case 0: *maxA = static_cast<float>(ca + r); break;
        case 1: *maxB = static_cast<float>(cb + r); break;
        case 2: *minA = static_cast<float>(ca - r); break;
        default: *minB = static_cast<float>(cb - r); break;
        }
    }
}

// Arcs of every plane, with angles on, next to and between the quarter turns, sweeps past a full
// turn, infinities and NaNs.
TEST(BlockTest, ArcBoxesMatchTheQuarterTurnDefinition) {
    // Eight special values and five for each of 17 quarter turns make 93 angles. Used as start and
    // as sweep in five plane settings, they give 43245 arcs.
    std::vector<float> angles = {0, NAN, INFINITY, -INFINITY, 12.0f, -12.0f, 7.0f, -7.0f};
    for (int k = -8; k <= 8; ++k) {
        const float q = static_cast<float>(k * (M_PI / 2.0));
        // The neighbouring floats on both sides of q test the strict comparison at its smallest
        // possible step, where swapping < for <= or rounding differently would show.
        angles.insert(angles.end(), {q, std::nextafter(q, 100.0f), std::nextafter(q, -100.0f),
                                     q + 0.3f, q * 0.5f});
    }
    const uint32_t planes[] = {0, MODAL_G17, MODAL_G18, MODAL_G19, MODAL_G18 | MODAL_G19};
    const NcPoint start = {1, -2, 3};
    for (uint32_t plane : planes) {
        for (float a0 : angles) {
            for (float sweep : angles) {
                const CKvNcCodeArc arc("", MODAL_G02 | plane, {0.5f, -1, 2}, WORD_I, 100,
                                       {-3, 4, -5}, 2.5f, a0, sweep, 0);
                NcPoint min, max, refMin, refMax;
                arc.GetBoundingBox(&start, &min, &max);
                ReferenceArcBox(arc, start, &refMin, &refMax);
                SCOPED_TRACE(testing::Message() << plane << " " << a0 << " " << sweep);
                // Comparing bits is stricter than ==: it tells -0 from +0 and lets identical NaNs
                // match.
                EXPECT_EQ(FloatBits(min.x), FloatBits(refMin.x));
                EXPECT_EQ(FloatBits(min.y), FloatBits(refMin.y));
                EXPECT_EQ(FloatBits(min.z), FloatBits(refMin.z));
                EXPECT_EQ(FloatBits(max.x), FloatBits(refMax.x));
                EXPECT_EQ(FloatBits(max.y), FloatBits(refMax.y));
                EXPECT_EQ(FloatBits(max.z), FloatBits(refMax.z));
            }
        }
    }
}

TEST(BlockTest, LineAndPlainBoxes) {
    const NcPoint start = {5, -1, 2};
    CKvNcCodeLine line("", MODAL_G01, WORD_X, 100, {1, 3, 2});
    NcPoint min, max;
    line.GetBoundingBox(&start, &min, &max);
    EXPECT_EQ(min.x, 1);
    EXPECT_EQ(min.y, -1);
    EXPECT_EQ(min.z, 2);
    EXPECT_EQ(max.x, 5);
    EXPECT_EQ(max.y, 3);
    EXPECT_EQ(max.z, 2);
    // A plain block's box is its end point alone. The start is far enough from it that including
    // it would change min.x from 7 to 5.
    CKvNcCode plain("", MODAL_G01, 0, 0, {7, 8, 9});
    plain.GetBoundingBox(&start, &min, &max);
    EXPECT_EQ(min.x, 7);
    EXPECT_EQ(max.z, 9);
}

// --- division count and tessellation -------------------------------------------------------------

struct DivisionCase {
    const char* name;
    float radius;
    float sweep;
    float tolerance;
    unsigned expected;
};

// The count keeps each chord within the tolerance of the arc. At radius 10 and 0.001, 223 chords
// of a full turn stray by 10 * (1 - cos(pi / 223)) = 0.00099, while 222 would stray by 0.0010013.
// Signs are dropped, and a radius no larger than the tolerance still gives 3 for a full turn. Zero
// sweep, NaN and a vanishing chord angle give 1, and a count too large for 32 bits stops at the
// largest unsigned value.
const DivisionCase kDivisionCases[] = {
    {"Radius10FullTurn", 10, kTwoPiF, 0.001f, 223},
    {"Radius1HalfTolerance", 1, kTwoPiF, 0.5f, 4},
    {"NegativeRadiusAndSweepCountAsPositive", -10, -kTwoPiF, 0.001f, 223},
    {"ToleranceAboveRadius", 0.0005f, kTwoPiF, 0.001f, 3},
    {"ZeroRadius", 0, kTwoPiF, 0.001f, 3},
    {"ChordAngleVanishesInDouble", 1e30f, kTwoPiF, 0.001f, 1},
    {"ZeroSweep", 10, 0, 0.001f, 1},
    {"NanRadius", NAN, kTwoPiF, 0.001f, 1},
    {"CountBeyond32BitsIsBounded", 1e12f, 1e30f, 0.001f, 0xFFFFFFFFu},
};

class DivisionCountTest : public testing::TestWithParam<DivisionCase> {};

TEST_P(DivisionCountTest, Count) {
    const DivisionCase& c = GetParam();
    EXPECT_EQ(GetArcDivisionCount(c.radius, c.sweep, c.tolerance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Geometry, DivisionCountTest, testing::ValuesIn(kDivisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The points are the ends of the segments, without the start. Two segments put the first at 45
// degrees, (sin, cos) = (0.7071, 0.7071).
TEST(TessellateTest, QuarterCircle) {
    CKvNcCodeArc arc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {1, 0, 0}, 1, 0, kHalfPiF, 0.3f);
    ASSERT_EQ(arc.points.size(), 2u);
    EXPECT_EQ(FloatBits(arc.points[0].x), FloatBits(0.70710677f));
    EXPECT_EQ(FloatBits(arc.points[0].y), FloatBits(0.70710677f));
    EXPECT_EQ(arc.points[0].z, 0.0f);
    // Compared exactly, since the last point must be the end point itself: the cosine of kHalfPiF
    // is a tiny negative number, not 0.
    EXPECT_EQ(arc.points[1].x, 1.0f);
    EXPECT_EQ(arc.points[1].y, 0.0f);
    EXPECT_EQ(arc.points[1].z, 0.0f);
}

TEST(TessellateTest, FullHelixClimbsEvenly) {
    CKvNcCodeArc arc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 1, 2}, 1, 0, kTwoPiF, 0.5f);
    ASSERT_EQ(arc.points.size(), 4u);
    // The turn goes from +Y over +X to -Y and -X, while Z climbs by 2 / 4 = 0.5 for each segment.
    // X and Y come from sine and cosine and need a margin; the heights are exact in float.
    const float x[] = {1, 0, -1};
    const float y[] = {0, -1, 0};
    const float z[] = {0.5f, 1.0f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(arc.points[i].x, x[i], 1e-6f);
        EXPECT_NEAR(arc.points[i].y, y[i], 1e-6f);
        EXPECT_EQ(arc.points[i].z, z[i]);
    }
    EXPECT_EQ(arc.points[3].x, 0.0f);
    EXPECT_EQ(arc.points[3].y, 1.0f);
    EXPECT_EQ(arc.points[3].z, 2.0f);
}

TEST(TessellateTest, NormalAxisFollowsThePlane) {
    // ZX plane: the helix climbs along Y.
    CKvNcCodeArc arc("", MODAL_G02 | MODAL_G18, {0, 0, 0}, WORD_I, 100, {1, 4, 0}, 1, 0, kTwoPiF,
                     0.5f);
    ASSERT_EQ(arc.points.size(), 4u);
    // The rise of 4 along Y is shared by four segments, so the first point is at 1.
    EXPECT_EQ(arc.points[0].y, 1.0f);
    EXPECT_NEAR(arc.points[0].z, 1.0f, 1e-6f);  // a quarter turn from +X toward +Z
    EXPECT_NEAR(arc.points[0].x, 0.0f, 1e-6f);
}

TEST(TessellateTest, ToleranceOfZeroOrLessKeepsThePoints) {
    // The constructor's last argument is the tolerance. At 0 it leaves points empty, and a later
    // call to Tessellate can still fill them.
    CKvNcCodeArc arc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {1, 0, 0}, 1, 0, kHalfPiF, 0.0f);
    EXPECT_TRUE(arc.points.empty());
    arc.Tessellate(0.3f);
    ASSERT_EQ(arc.points.size(), 2u);
    // A tolerance of 0 or less must leave the existing points alone, neither clearing nor
    // rebuilding them. Any other call replaces them, as the drop from two points to one for NaN
    // shows.
    arc.Tessellate(0.0f);
    EXPECT_EQ(arc.points.size(), 2u);
    arc.Tessellate(-1.0f);
    EXPECT_EQ(arc.points.size(), 2u);
    arc.Tessellate(NAN);  // not "0 or less": one segment, the end point alone
    ASSERT_EQ(arc.points.size(), 1u);
    EXPECT_EQ(arc.points[0].x, 1.0f);
}

// --- Offset ----------------------------------------------------------------------------------------

TEST(BlockTest, OffsetMovesEndCentreAndPoints) {
    CKvNcCodeArc arc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 1, 2}, 1, 0.25f, kTwoPiF, 0);
    // Set by hand, so that the expected positions do not depend on tessellation. Point i starts at
    // i + 1 on each axis and moves by (1, 2, 3).
    arc.points = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    const NcPoint d = {1, 2, 3};
    arc.Offset(&d);
    EXPECT_EQ(arc.endPoint.x, 1);
    EXPECT_EQ(arc.endPoint.y, 3);
    EXPECT_EQ(arc.endPoint.z, 5);
    EXPECT_EQ(arc.center.x, 1);
    EXPECT_EQ(arc.center.y, 2);
    EXPECT_EQ(arc.center.z, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arc.points[i].x, i + 2.0f);
        EXPECT_EQ(arc.points[i].y, i + 3.0f);
        EXPECT_EQ(arc.points[i].z, i + 4.0f);
    }
    // Radius and angles are relative to the centre, so a shift must not touch them.
    EXPECT_EQ(arc.radius, 1.0f);
    EXPECT_EQ(arc.startAngle, 0.25f);
    EXPECT_EQ(arc.sweepAngle, kTwoPiF);

    CKvNcCodeLine line("", MODAL_G01, WORD_X, 100, {1, 1, 1});
    CKvNcCode& base = line;
    base.Offset(&d);
    EXPECT_EQ(line.endPoint.x, 2);
    EXPECT_EQ(line.endPoint.y, 3);
    EXPECT_EQ(line.endPoint.z, 4);
    EXPECT_EQ(line.feedrate, 100);
}

// --- NaN operands ---------------------------------------------------------------------------------

// Two quiet NaNs of opposite signs and different payloads, which survive the way through double.
float NanOfBits(uint32_t bits) {
    float f;
    // Copies the bit pattern unchanged, sign and payload included; converting the integer to float
    // would give an ordinary number instead.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
const float kNanA = NanOfBits(0x7FC12340u);
const float kNanB = NanOfBits(0xFFD56780u);

// A sum or product whose two operands are NaN, computed from (first, second): the result holds
// the NaN of the operand written first, whichever order the compiler puts them in.
struct NanOrderCase {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to. That is why the
    // start point they share is a constant at namespace scope and not a local.
    float (*compute)(float first, float second);
};

const NcPoint kOrigin = {0, 0, 0};

// Each lambda places first and second so that both reach one particular operation as its operands.
// In ArcLengthRiseBeforeArc, first is the end's Z and so the rise, while second is the sweep and
// so the arc: the squared rise has to be the left operand of the sum.
const NanOrderCase kNanOrderCases[] = {
    {"AddFloats", [](float a, float b) { return AddFloats(a, b); }},
    {"LineLengthSquaresXY", [](float a, float b) {
         return CKvNcCodeLine("", MODAL_G01, WORD_X, 100, {a, b, 0}).GetLength(&kOrigin);
     }},
    {"LineLengthSquaresYZ", [](float a, float b) {
         return CKvNcCodeLine("", MODAL_G01, WORD_X, 100, {0, a, b}).GetLength(&kOrigin);
     }},
    {"VectorLength", [](float a, float b) { return GetVectorLength({0, a, b}); }},
    {"ArcLengthSweepTimesRadius", [](float a, float b) {
         return CKvNcCodeArc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 1, 0}, b, 0, a, 0)
             .GetLength(&kOrigin);
     }},
    {"ArcLengthRiseBeforeArc", [](float a, float b) {
         return CKvNcCodeArc("", MODAL_G02, {0, 0, 0}, WORD_I, 100, {0, 1, a}, 1, 0, b, 0)
             .GetLength(&kOrigin);
     }},
    {"ArcBoxCentrePlusRadius", [](float a, float b) {
         // Sweeping a full turn from -1 puts pi/2 strictly inside the arc, so max.x is certain to
         // be the sum of centre and radius.
         CKvNcCodeArc arc("", MODAL_G02, {a, 0, 0}, WORD_I, 100, {0, 1, 0}, b, -1, kTwoPiF, 0);
         NcPoint min, max;
         arc.GetBoundingBox(&kOrigin, &min, &max);
         return max.x;
     }},
    {"TessellationCentrePlusCircle", [](float a, float b) {
         CKvNcCodeArc arc("", MODAL_G02, {a, 0, 0}, WORD_I, 100, {5, 0, 0}, 5, b, kHalfPiF, 0.01f);
         // The last point is the stored end and not a computed sum, so a first point is only of
         // use if another follows it. Falling back to 0 makes a single segment fail the test
         // rather than pass unnoticed.
         return arc.points.size() > 1 ? arc.points[0].x : 0.0f;
     }},
    {"TessellationCentrePlusRise", [](float a, float b) {
         CKvNcCodeArc arc("", MODAL_G02, {0, 0, a}, WORD_I, 100, {5, 0, b}, 5, 0, kHalfPiF, 0.01f);
         return arc.points.size() > 1 ? arc.points[0].z : 0.0f;
     }},
    {"OffsetOfTheEnd", [](float a, float b) {
         CKvNcCodeLine line("", MODAL_G01, WORD_X, 100, {a, 0, 0});
         const NcPoint d = {b, 0, 0};
         line.Offset(&d);
         return line.endPoint.x;
     }},
};

class NanOrderTest : public testing::TestWithParam<NanOrderCase> {};

TEST_P(NanOrderTest, FirstOperandsNanWins) {
    // Both orders are needed: code that favoured one operand by its sign or payload, or took the
    // second, would fail at least one of them.
    EXPECT_EQ(FloatBits(GetParam().compute(kNanA, kNanB)), FloatBits(kNanA));
    EXPECT_EQ(FloatBits(GetParam().compute(kNanB, kNanA)), FloatBits(kNanB));
}

INSTANTIATE_TEST_SUITE_P(Geometry, NanOrderTest, testing::ValuesIn(kNanOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An operation that makes a NaN of its own leaves it as the processor makes it; a single NaN
// operand passes on whichever side it is.
TEST(NanOrderTest, MadeAndSingleNans) {
    // Volatile, so that the compiler cannot fold the operations into a NaN of its own making.
    const volatile float inf = INFINITY;
    const float made = AddFloats(inf, -inf);
    EXPECT_TRUE(std::isnan(made));
    // The expected bits come from the same kind of operation done here at run time, so the test
    // does not fix the sign or payload that a processor gives such a NaN.
    EXPECT_EQ(FloatBits(made), FloatBits(inf - inf));
    EXPECT_EQ(FloatBits(AddFloats(kNanA, 1)), FloatBits(kNanA));
    EXPECT_EQ(FloatBits(AddFloats(1, kNanB)), FloatBits(kNanB));
    const volatile double zero = 0.0;
    const double madeProduct = MultiplyInOrder(static_cast<double>(zero), static_cast<double>(inf));
    const double plainProduct = zero * static_cast<double>(inf);
    // Zero times infinity is NaN, which never equals itself, so the two doubles are compared byte
    // by byte.
    EXPECT_EQ(std::memcmp(&madeProduct, &plainProduct, sizeof madeProduct), 0);
    EXPECT_EQ(FloatBits(AddFloats(1.5f, 2.25f)), FloatBits(3.75f));
    // Two negative zeros add up to -0, but zeros of opposite sign to +0. Only the bits show the
    // difference.
    EXPECT_EQ(FloatBits(AddFloats(-0.0f, -0.0f)), FloatBits(-0.0f));
    EXPECT_EQ(FloatBits(AddFloats(-0.0f, 0.0f)), FloatBits(0.0f));
}

// --- program container ---------------------------------------------------------------------------

TEST(ProgramContainerTest, DefaultsAndRemoveAll) {
    CKvNcCodePtrArray program;
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(program.machiningStartPoint.x, 0.0f);
    EXPECT_EQ(program.machiningStartPoint.y, 0.0f);
    EXPECT_EQ(program.machiningStartPoint.z, 200.0f);
    EXPECT_EQ(program.rapidFeedrate, 16000.0f);
    EXPECT_EQ(program.arcTolerance, 0.001f);
    EXPECT_EQ(program.leastInputIncrement, 0.001f);

    // The blocks are handed over as raw pointers and not deleted by the test. RemoveAll must cope
    // with an arc that has points, a null entry and a line in one program, and a second call on
    // the emptied program must do no harm.
    program.push_back(new CKvNcCodeArc("a", MODAL_G02, {0, 0, 0}, WORD_I, 1, {1, 0, 0}, 1, 0,
                                       kHalfPiF, 0.01f));
    program.push_back(nullptr);  // tolerated, though the reader never stores one
    program.push_back(new CKvNcCodeLine("b", MODAL_G01, WORD_X, 1, {1, 0, 0}));
    program.RemoveAll();
    EXPECT_EQ(program.size(), 0u);
    program.RemoveAll();
    EXPECT_EQ(program.size(), 0u);
}

}  // namespace
