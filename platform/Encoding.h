// Conversions between the program's wide text and the ANSI code page of this platform, which is
// UTF-8. Bytes that are not valid UTF-8 are decoded as CP932 (Shift-JIS), so that files written on
// Japanese Windows still read right.
#pragma once

#include <string>

namespace kv {

// Wide text to UTF-8. Unpaired or out-of-range code points become U+FFFD.
std::string WideToAnsi(const std::wstring& text);
// UTF-8 to wide; a run of bytes that is not valid UTF-8 is decoded as CP932.
std::wstring AnsiToWide(const std::string& text);
// Wide text to CP932 bytes; a character that has no CP932 form becomes "?". The characters that
// AnsiToWide makes of the single bytes 0x80, 0xA0 and 0xFD to 0xFF become those bytes again.
std::string EncodeCp932(const std::wstring& text);

}  // namespace kv
