// Conversions between the program's wide text and the ANSI code page of this platform, which is
// UTF-8. Bytes that are not valid UTF-8 are decoded as CP932 (Shift-JIS), so that files written on
// Japanese Windows still read right.
#pragma once

#include <string>

namespace kv {

// Wide text to UTF-8. Unpaired or out-of-range code points become U+FFFD.
std::string WideToAnsi(const std::wstring& text);
// Appends the UTF-8 form of wide text to out, with the replacements of WideToAnsi; for texts kept
// as UTF-8 whatever the ANSI code page.
void AppendUtf8(std::string& out, const std::wstring& text);
// Wide text of UTF-8, such as AppendUtf8 writes; each byte that starts no well-formed sequence
// becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
// UTF-8 to wide; a run of bytes that is not valid UTF-8 is decoded as CP932.
std::wstring AnsiToWide(const std::string& text);
// Wide text to CP932 bytes; a character that has no CP932 form becomes "?".
std::string EncodeCp932(const std::wstring& text);

}  // namespace kv
