// Geometry of the block model: angles about an arc's centre in the three planes, the in-plane
// same-point test, vector lengths and the division count of an arc's tessellation. Every stored
// value is a 32-bit float; the arithmetic between the rounding points named below runs in double.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/KvNcCode.h"

// The plane that modalFlags name: G17 is tested first, then G18, then G19; none of them is XY.
enum class NcPlane { XY, ZX, YZ };
// A lookup by the three plane bits rather than three tests: programs switch planes often enough
// that the branches would be mispredicted.
inline NcPlane GetPlane(uint32_t modalFlags) {
    static constexpr NcPlane kByBits[8] = {NcPlane::XY, NcPlane::XY, NcPlane::ZX, NcPlane::XY,
                                           NcPlane::YZ, NcPlane::XY, NcPlane::ZX, NcPlane::XY};
    static_assert(MODAL_G17 == 0x10 && MODAL_G18 == 0x20 && MODAL_G19 == 0x40, "plane bits");
    return kByBits[(modalFlags >> 4) & 7];
}

// a + b and a * b with the NaN that comes out fixed whatever order the compiler gives the
// operands of the operation, which it may swap: the NaN of a when a is one, else the NaN of b,
// as x86-64 keeps the first source operand's NaN and these are the operands in the order
// written. A NaN made by the operation itself (infinities of both signs added, 0 times an
// infinity) stays as the processor makes it, and every other result is that of the plain
// operation. Coordinates, offsets and sums only ever hold quiet NaNs, which an operation passes
// on unchanged.
template <typename T>
inline T AddInOrder(T a, T b) {
    const T r = a + b;
    if (r == r) return r;
    if (a != a) return a;
    if (b != b) return b;
    return r;
}

template <typename T>
inline T MultiplyInOrder(T a, T b) {
    const T r = a * b;
    if (r == r) return r;
    if (a != a) return a;
    if (b != b) return b;
    return r;
}

// a + b rounded to float, with the NaN of AddInOrder.
inline float AddFloats(float a, float b) { return AddInOrder(a, b); }

// 0 for x < 0, else the square root of x (a NaN stays NaN).
inline double SafeSqrt(double x) { return x < 0.0 ? 0.0 : std::sqrt(x); }

// The axes of each plane, by index (0 x, 1 y, 2 z) in the order of NcPlane: the axis of the
// angle's zero direction, the axis toward which the angle grows, and the plane's normal.
inline constexpr int kPlaneZeroAxis[3] = {1, 0, 2};
inline constexpr int kPlaneGrowthAxis[3] = {0, 2, 1};
inline constexpr int kPlaneNormalAxis[3] = {2, 1, 0};

// The angle of point about center in the plane of modalFlags, in [-pi, pi]. In XY the angle is 0
// toward +Y and grows toward +X; in ZX 0 toward +X, growing toward +Z; in YZ 0 toward +Z, growing
// toward +Y. The point at the centre (in the plane) has the angle 0; a sign delta of zero gives the
// non-negative angle, so the far side of the zero direction is +pi. Inline, with the axes picked
// by index: the reader asks it twice for every arc.
inline double GetPlaneAngle(const NcPoint& point, const NcPoint& center, uint32_t modalFlags) {
    // The differences are rounded to float before anything else uses them.
    const float d[3] = {point.x - center.x, point.y - center.y, point.z - center.z};
    const int plane = static_cast<int>(GetPlane(modalFlags));
    const float u = d[kPlaneGrowthAxis[plane]];  // along the axis toward which the angle grows
    const float v = d[kPlaneZeroAxis[plane]];    // along the zero direction
    if (u == 0.0f && v == 0.0f) return 0.0;
    const double du = u;
    const double dv = v;
    double c = dv / SafeSqrt(du * du + dv * dv);
    // Rounding can push the cosine just past 1 in magnitude; acos would give NaN there.
    if (c < -1.0) c = -1.0;
    if (c > 1.0) c = 1.0;
    const double b = std::acos(c);
    return u < 0.0f ? -b : b;
}

// True when p and q have exactly the same two in-plane coordinates; the normal axis is ignored.
inline bool IsSamePlanePoint(const NcPoint& p, const NcPoint& q, uint32_t modalFlags) {
    const float d[3] = {p.x - q.x, p.y - q.y, p.z - q.z};
    const int plane = static_cast<int>(GetPlane(modalFlags));
    return d[kPlaneZeroAxis[plane]] == 0.0f && d[kPlaneGrowthAxis[plane]] == 0.0f;
}

// The length of v: the sum of squares is rounded to float before the root.
inline float GetVectorLength(const NcPoint& v) {
    const double x = v.x, y = v.y, z = v.z;
    const float s = static_cast<float>(AddInOrder(AddInOrder(x * x, y * y), z * z));
    return static_cast<float>(SafeSqrt(s));
}

// The number of chords of an arc whose sagitta stays within tolerance: 3 for a zero radius or a
// tolerance of at least the radius, 1 when the chord angle vanishes in double. Counts beyond the
// 32-bit range are bounded to 0xFFFFFFFF.
unsigned GetArcDivisionCount(float radius, float sweep, float tolerance);

// Widens [min, max] by p, axis by axis, with strict comparisons (a NaN never replaces a bound).
// Written as selections, which compile to min and max instructions instead of branches that
// random coordinates would mispredict.
inline void WidenBox(const NcPoint& p, NcPoint* min, NcPoint* max) {
    min->x = p.x < min->x ? p.x : min->x;
    min->y = p.y < min->y ? p.y : min->y;
    min->z = p.z < min->z ? p.z : min->z;
    max->x = p.x > max->x ? p.x : max->x;
    max->y = p.y > max->y ? p.y : max->y;
    max->z = p.z > max->z ? p.z : max->z;
}

// The length of the straight move from start to end: the differences are rounded to float, the
// sum of their squares is rounded to float before the root.
inline float GetLineLength(const NcPoint& start, const NcPoint& end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float dz = end.z - start.z;
    const double x = dx, y = dy, z = dz;
    const float s = static_cast<float>(AddInOrder(AddInOrder(x * x, y * y), z * z));
    return static_cast<float>(SafeSqrt(s));
}

// The box of the straight move from start to end.
inline void GetLineBox(const NcPoint& start, const NcPoint& end, NcPoint* min, NcPoint* max) {
    *min = start;
    *max = start;
    WidenBox(end, min, max);
}
