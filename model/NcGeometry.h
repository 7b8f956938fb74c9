// Geometry of the block model: angles about an arc's centre in the three planes, the in-plane
// same-point test, vector lengths and the division count of an arc's tessellation. Every stored
// value is a 32-bit float; the arithmetic between the rounding points named below runs in double.
#pragma once

#include <cstdint>

#include "model/KvNcCode.h"

// The plane that modalFlags name: G17 is tested first, then G18, then G19; none of them is XY.
enum class NcPlane { XY, ZX, YZ };
NcPlane GetPlane(uint32_t modalFlags);

// The angle of point about center in the plane of modalFlags, in [-pi, pi]. In XY the angle is 0
// toward +Y and grows toward +X; in ZX 0 toward +X, growing toward +Z; in YZ 0 toward +Z, growing
// toward +Y. The point at the centre (in the plane) has the angle 0; a sign delta of zero gives the
// non-negative angle, so the far side of the zero direction is +pi.
double GetPlaneAngle(const NcPoint& point, const NcPoint& center, uint32_t modalFlags);

// True when p and q have exactly the same two in-plane coordinates; the normal axis is ignored.
bool IsSamePlanePoint(const NcPoint& p, const NcPoint& q, uint32_t modalFlags);

// The length of v: the sum of squares is rounded to float before the root.
float GetVectorLength(const NcPoint& v);

// 0 for x < 0, else the square root of x (a NaN stays NaN).
double SafeSqrt(double x);

// The number of chords of an arc whose sagitta stays within tolerance: 3 for a zero radius or a
// tolerance of at least the radius, 1 when the chord angle vanishes in double. Counts beyond the
// 32-bit range are bounded to 0xFFFFFFFF.
unsigned GetArcDivisionCount(float radius, float sweep, float tolerance);
