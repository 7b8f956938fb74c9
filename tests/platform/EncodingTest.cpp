#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using kv::AnsiToWide;
using kv::EncodeCp932;
using kv::WideToAnsi;

class PlatformEncoding : public testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_F(PlatformEncoding, Utf8RoundTrip) {
    for (const std::wstring& text : {std::wstring(L""), std::wstring(L"G01 X10.5"),
                                     std::wstring(L"加工時間 ｱｲ ＭＳ"), std::wstring(L"\U0001F600"),
                                     std::wstring(L"a\0b", 3)}) {
        EXPECT_EQ(AnsiToWide(WideToAnsi(text)), text);
    }
    EXPECT_EQ(WideToAnsi(L"加工"), "\xE5\x8A\xA0\xE5\xB7\xA5");
    EXPECT_EQ(WideToAnsi(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST_F(PlatformEncoding, InvalidWideBecomesReplacement) {
    EXPECT_EQ(WideToAnsi(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToAnsi(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(WideToAnsi(pair), "\xF0\x9F\x98\x80");
}

// The UTF-8 of a kept text: appended to what is there, read back the same; bytes that are no
// UTF-8 come back as U+FFFD each, never as CP932.
TEST_F(PlatformEncoding, Utf8TextAppendsAndReadsBack) {
    std::string out = "--";
    kv::AppendUtf8(out, L"加工 \U0001F600");
    kv::AppendUtf8(out, std::wstring(1, static_cast<wchar_t>(0xDFFF)));
    EXPECT_EQ(out, "--\xE5\x8A\xA0\xE5\xB7\xA5 \xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(kv::Utf8ToWide(out), L"--加工 \U0001F600\uFFFD");
    EXPECT_EQ(kv::Utf8ToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    // "ｱ" in CP932, a lone continuation byte, a character cut short.
    EXPECT_EQ(kv::Utf8ToWide("\xB1x\x80y\xE5\x8A"), L"\uFFFDx\uFFFDy\uFFFD\uFFFD");
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::wstring text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const DecodeCase kDecodeCases[] = {
    {"ShiftJisKatakana", "\x83\x65\x83\x58\x83\x67", L"テスト"},
    {"ShiftJisKanjiAndHiragana", "\x89\xC1\x8D\x48\x82\xA0", L"加工あ"},
    {"ShiftJisAmidAscii", "(\x83\x65) X1.", L"(テ) X1."},
    {"ShiftJisHalfWidthKana", "\xB1\xB2", L"ｱｲ"},
    // E0 A0 82 would be a valid UTF-8 sequence; the run as a whole is not, so it is Shift-JIS.
    {"ShiftJisThatStartsLikeUtf8", "\xE0\xA0\x82\xA0", L"燿あ"},
    {"Utf8AndShiftJisInOneLine", "\xE5\x8A\xA0 \x8D\x48", L"加 工"},
    {"OverlongUtf8ReadAsShiftJis", "\xC0\xAF", L"ﾀｯ"},
    {"LeadByteAtTheEnd", "a\x83", std::wstring(L"a\uFFFD")},
    {"LeadByteBeforeAscii", "\x83 b", std::wstring(L"\uFFFD b")},
    // Single bytes outside the code page's table, as Windows maps them.
    {"SingleByte80", "X\x80Y", std::wstring(L"X\u0080Y")},
    {"SingleByteA0", "\xA0", std::wstring(L"\uF8F0")},
    {"SingleBytesFDToFF", "\xFD\xFE\xFF", std::wstring(L"\uF8F1\uF8F2\uF8F3")},
    {"SingleBytesAmidShiftJis", "\x83\x65\xA0\x83\x67\xFF", std::wstring(L"テ\uF8F0ト\uF8F3")},
    {"A0AsTrailByteStaysAPair", "\x82\xA0\x80", std::wstring(L"あ\u0080")},
};

class PlatformEncodingDecode : public testing::TestWithParam<DecodeCase> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(PlatformEncodingDecode, AnsiToWide) { EXPECT_EQ(AnsiToWide(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(PlatformEncoding, PlatformEncodingDecode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines are read in pieces of a fixed size, which can cut a UTF-8 character in two.
TEST_F(PlatformEncoding, Utf8CutInsideACharacterKeepsTheRest) {
    const std::string text = WideToAnsi(L"加工時間");
    for (size_t cut = 1; cut < 3; ++cut) {
        EXPECT_EQ(AnsiToWide(text.substr(0, text.size() - cut)), L"加工時\uFFFD") << cut;
        EXPECT_EQ(AnsiToWide(text.substr(cut)), L"\uFFFD工時間") << cut;
        EXPECT_EQ(AnsiToWide(text.substr(cut) + " x"), L"\uFFFD工時間 x") << cut;
    }
}

TEST_F(PlatformEncoding, Cp932Encoder) {
    EXPECT_EQ(EncodeCp932(L"テスト加工あ"), "\x83\x65\x83\x58\x83\x67\x89\xC1\x8D\x48\x82\xA0");
    EXPECT_EQ(EncodeCp932(L"a,b\r\n"), "a,b\r\n");
    EXPECT_EQ(EncodeCp932(L"ｱ"), "\xB1");
    EXPECT_EQ(EncodeCp932(L"x\U0001F600y"), "x?y");
    EXPECT_EQ(EncodeCp932(L"\u00E9\u4E02"), "??");  // no CP932 form
    EXPECT_EQ(AnsiToWide(EncodeCp932(L"微小送り速度[mm/min]")), L"微小送り速度[mm/min]");
}

TEST_F(PlatformEncoding, IndependentOfTheProcessLocale) {
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(AnsiToWide("\x83\x65"), L"テ");
    EXPECT_EQ(AnsiToWide("\xE3\x83\x86"), L"テ");
    EXPECT_EQ(EncodeCp932(L"テ"), "\x83\x65");
    EXPECT_EQ(WideToAnsi(L"テ"), "\xE3\x83\x86");
}

}  // namespace
