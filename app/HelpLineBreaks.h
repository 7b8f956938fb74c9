// Line breaks in the help's Japanese text. wxHTML breaks a line only at blanks, and Japanese puts
// no blanks between words: the help's page view gets a parser that also lets a line break between
// two Japanese characters, and between a Japanese and a Latin character, by the usual Japanese
// rules for the characters that may not start or end a line.
#pragma once

#include <string>

class wxHtmlWindow;

namespace kv {

// Whether a line may break between the adjacent characters before and after, where no blank
// stands between them: only next to a Japanese (full-width) character, never before a closing
// bracket, a punctuation mark, a small kana, a prolonged sound or iteration mark, nor after an
// opening bracket. Latin words and numbers, and blanks, give no break of their own here.
bool IsLineBreakAllowed(char32_t before, char32_t after);

// text with every line break of its source that stands between two Japanese characters taken
// out, together with the blanks around it: Japanese text runs on across the lines of its source
// without the blank that a line break elsewhere stands for. Other blanks stay as they are.
std::wstring JoinJapaneseLines(const std::wstring& text);

// Makes window parse its pages with the breaks of IsLineBreakAllowed and the lines of
// JoinJapaneseLines. Called once, before the
// window shows its first page; the window keeps its standard fonts.
void UseJapaneseLineBreaks(wxHtmlWindow& window);

}  // namespace kv
