// UTF-8 coding shared by the encoding and path conversions of this layer; not for other folders.
#pragma once

#include <cstddef>
#include <string>

namespace kv {
namespace detail {

// Appends the UTF-8 form of the code point c (which must be a scalar value).
void AppendUtf8(std::string& out, char32_t c);
// Decodes one well-formed UTF-8 sequence at s[i] of s[0..n) (no overlong forms, no surrogates,
// nothing above U+10FFFF) into *cp. Returns its length, or 0 when the bytes there are not one.
size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, char32_t* cp);

}  // namespace detail
}  // namespace kv
