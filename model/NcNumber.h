// Reading a number the way the C runtime's atof does, in the "C" locale whatever the process
// locale is: leading white space is skipped, then the longest leading part that forms a number
// (sign, decimal digits with an optional point and exponent, hexadecimal, inf, infinity, nan) is
// read; anything after it is ignored, and a text that does not begin with a number gives 0.
#pragma once

#include <cstdint>

// Reads the number at the front of [begin, end); the bytes need no terminating NUL. Texts longer
// than 259 bytes are read from their first 259 bytes when they are not decimal.
double ParseNcNumber(const char* begin, const char* end);

// Powers of ten that are exact doubles.
inline constexpr double kNcPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The quick path for the common form of an NC value: an optional sign, digits, and a point with
// more digits, read from text up to the first byte that is none of these (returned in *stop).
// *value is then what ParseNcNumber gives for the text up to *stop, and *hasPoint tells whether
// a point was met. False when the number is too long for the exact path: the caller then takes
// ParseNcNumber. A significand of at most 2^53 divided by an exact power of ten is one correctly
// rounded operation, the result of the runtime's correctly rounded parser.
inline bool ReadShortNcNumber(const char* text, const char** stop, double* value, bool* hasPoint) {
    const char* p = text;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    // One loop over the digits on both sides of the point: the point only marks where the
    // fraction begins, so a value costs one loop exit instead of two.
    const char* digitsBegin = p;
    const char* point = nullptr;
    uint64_t significand = 0;
    for (;; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            significand = significand * 10 + d;
        } else if (*p == '.' && !point) {
            point = p;
        } else {
            break;
        }
    }
    const int length = static_cast<int>(p - digitsBegin);
    const int digits = length - (point != nullptr);
    const int fraction = point ? static_cast<int>(p - point) - 1 : 0;
    if (digits > 19 || fraction > 22 || significand > (uint64_t{1} << 53)) return false;
    *stop = p;
    *hasPoint = point != nullptr;
    // No digit at all ("", "-", "."): no number, which reads as 0 without a sign.
    const double v = static_cast<double>(significand) / kNcPow10[fraction];
    *value = digits == 0 ? 0.0 : negative ? -v : v;
    return true;
}
