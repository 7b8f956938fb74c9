// Reading the number of a value text, in the "C" locale whatever the process locale is: leading
// white space is skipped, then the longest leading part that forms a decimal number (an optional
// sign, digits with an optional point and digits, an optional exponent) is read; anything after
// it is ignored, and a text that does not begin with a number gives 0. Hexadecimal forms, "inf"
// and "nan" are no numbers ("0x10" reads 0); a decimal number too large for a double is infinite.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reads the number at the front of [begin, end); the bytes need no terminating NUL.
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

// Readable bytes that ReadPaddedNcNumber needs behind the byte that ends its value (a NUL, a line
// end or the next word).
inline constexpr int kNcTextPadding = 32;

namespace nc_number_detail {

// The value of the n (at most 8) decimal digits at p, with 8 bytes readable at p: the digits are
// moved to the top of a little-endian word, so the bytes after them fall out and leading zeros
// take their place, then pairs, fours and eights of digits are combined by three multiplications.
// Without a branch: the number of digits varies from value to value.
inline uint64_t EightDigits(const char* p, unsigned n) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    // A borrow of the subtraction only runs toward later bytes, which the shift drops.
    x -= 0x3030303030303030u;
    // By 64 - 8n bits in two halves, so that n = 0 (no digit, a shift by the full width) gives 0.
    const unsigned half = 32 - 4 * n;
    x = (x << half) << half;
    x = x * 10 + (x >> 8);
    return (((x & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((x >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
           32;
}

}  // namespace nc_number_detail

// ReadShortNcNumber for a text whose buffer holds at least kNcTextPadding readable bytes behind
// the byte that ends the value: the digits and the point are found 16 bytes at a time, and up to eight
// digits on either side of the point are converted without a loop, so the length of a value
// costs no mispredicted branch. Same results, *stop and *hasPoint as ReadShortNcNumber; longer
// values are left to it.
inline bool ReadPaddedNcNumber(const char* text, const char** stop, double* value, bool* hasPoint) {
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const char* p = text;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(isDigit)) & 0xFFFFu;
    const unsigned points =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    // The first byte that is no digit; when it is a point, the first one after it ends the value.
    // Selections rather than branches: whether a value has a point varies from value to value.
    const unsigned first = static_cast<unsigned>(__builtin_ctz(others | 0x10000u));
    const bool point = ((points >> first) & 1u) != 0;
    const unsigned afterPoint = static_cast<unsigned>(__builtin_ctz((others & (others - 1)) | 0x10000u));
    const unsigned end = point ? afterPoint : first;
    const unsigned fraction = point ? afterPoint - first - 1 : 0;
    if (end >= 16 || first > 8 || fraction > 8)
        return ReadShortNcNumber(text, stop, value, hasPoint);
    const uint64_t significand =
        nc_number_detail::EightDigits(p, first) * static_cast<uint64_t>(kNcPow10[fraction]) +
        nc_number_detail::EightDigits(p + first + 1, fraction);
    if (significand > (uint64_t{1} << 53)) return false;
    *stop = p + end;
    *hasPoint = point;
    // The sign goes on as a bit; without a digit the value is 0 without a sign.
    const double v = static_cast<double>(significand) / kNcPow10[fraction];
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bits |= (static_cast<uint64_t>(negative) & static_cast<uint64_t>(first + fraction != 0)) << 63;
    std::memcpy(value, &bits, 8);
    return true;
#else
    return ReadShortNcNumber(text, stop, value, hasPoint);
#endif
}
