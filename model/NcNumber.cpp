#include "model/NcNumber.h"

#include <cstdint>

#include <fast_float/fast_float.h>

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned decimal number at p (a digit, or a point followed by a digit). Short numbers
// without an exponent, the form of nearly every NC coordinate, take the exact path: a significand
// of at most 2^53 divided by an exact power of ten is one correctly rounded operation, the result
// that the runtime's correctly rounded parser gives. Everything else goes to fast_float, which
// rounds correctly as well and, from a digit on, reads the decimal form only.
double ParseDecimal(const char* p, const char* end) {
    uint64_t significand = 0;
    int digits = 0;
    int fraction = 0;
    const char* q = p;
    for (; q < end && IsDigit(*q); ++q, ++digits) significand = significand * 10 + (*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && IsDigit(*q); ++q, ++digits, ++fraction)
            significand = significand * 10 + (*q - '0');
    }
    const bool exponent = q < end && (*q == 'e' || *q == 'E');
    if (!exponent && digits <= 19 && fraction <= 22 && significand <= (uint64_t{1} << 53))
        return static_cast<double>(significand) / kNcPow10[fraction];
    double value = 0.0;
    fast_float::from_chars(p, end, value);
    return value;
}

}  // namespace

double ParseNcNumber(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && IsCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) return 0.0;
    const char c = *p;
    // Only the decimal form is a number: "0x10" is 0 followed by other bytes, and "inf" or "nan"
    // is no number at all.
    const bool decimal = IsDigit(c) || (c == '.' && p + 1 < end && IsDigit(p[1]));
    if (!decimal) return 0.0;
    // The sign is taken here, so that a second sign ("--5") reads as no number at all.
    const double value = ParseDecimal(p, end);
    return negative ? -value : value;
}
