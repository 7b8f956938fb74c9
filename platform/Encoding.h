// Conversions between the program's wide text and the ANSI code page of this platform, which is
// UTF-8. A text that is not valid UTF-8 is decoded as CP932 (Shift-JIS), so that files and names
// written on Japanese Windows still read right.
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
// Where a text was cut out of a longer one: the reader of NC files cuts a long line into pieces,
// and a piece may start or end inside a UTF-8 character. Names and other texts are never cut.
enum TextCut : unsigned {
    kTextWhole = 0,
    kTextCutAtStart = 1,  // the text continues a line that the piece before it began
    kTextCutAtEnd = 2,    // the text's line goes on in the next piece
};

// UTF-8 to wide, one encoding per text: a text that is well-formed UTF-8 as a whole is read as
// UTF-8, any other as CP932 throughout. Only at an edge that cut (TextCut bits) names may a
// fragment of a UTF-8 character stand: up to three continuation bytes at a cut start, a lead byte
// with too few continuation bytes at a cut end; when the rest is UTF-8, each becomes U+FFFD.
std::wstring AnsiToWide(const std::string& text, unsigned cut = kTextWhole);
// Wide text to CP932 bytes; a character that has no CP932 form becomes "?". The characters that
// AnsiToWide makes of the single bytes 0x80, 0xA0 and 0xFD to 0xFF become those bytes again.
std::string EncodeCp932(const std::wstring& text);

}  // namespace kv
