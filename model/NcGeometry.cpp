#include "model/NcGeometry.h"

#include <cmath>

double GetPlaneAngle(const NcPoint& point, const NcPoint& center, uint32_t modalFlags) {
    // The differences are rounded to float before anything else uses them.
    const float dx = point.x - center.x;
    const float dy = point.y - center.y;
    const float dz = point.z - center.z;
    float u, v;  // u along the axis toward which the angle grows, v along the zero direction
    switch (GetPlane(modalFlags)) {
    case NcPlane::ZX: u = dz; v = dx; break;
    case NcPlane::YZ: u = dy; v = dz; break;
    default: u = dx; v = dy; break;
    }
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

bool IsSamePlanePoint(const NcPoint& p, const NcPoint& q, uint32_t modalFlags) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float dz = p.z - q.z;
    switch (GetPlane(modalFlags)) {
    case NcPlane::ZX: return dz == 0.0f && dx == 0.0f;
    case NcPlane::YZ: return dy == 0.0f && dz == 0.0f;
    default: return dx == 0.0f && dy == 0.0f;
    }
}

float GetVectorLength(const NcPoint& v) {
    const double x = v.x, y = v.y, z = v.z;
    const float s = static_cast<float>((x * x + y * y) + z * z);
    return static_cast<float>(SafeSqrt(s));
}

unsigned GetArcDivisionCount(float radius, float sweep, float tolerance) {
    const float r = std::fabs(radius);
    const float s = std::fabs(sweep);
    if (r == 0.0f || tolerance >= r) return 3;
    double e = 1.0 - static_cast<double>(tolerance) / r;
    if (e < -1.0) e = -1.0;
    if (e > 1.0) e = 1.0;
    const double theta = 2.0 * std::acos(e);
    const double q = s / theta;
    if (!std::isfinite(q)) return 1;
    // Keep the conversion to unsigned defined: a tolerance many orders below the radius (or a
    // sweep far beyond a turn) would ask for more segments than the count can hold.
    const double count = q + 0.5;
    if (!(count < 4294967294.0)) return 0xFFFFFFFFu;
    return static_cast<unsigned>(count) + 1;
}
