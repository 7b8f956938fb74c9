#include "model/NcGeometry.h"

#include <cmath>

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
