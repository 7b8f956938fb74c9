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
    // The last string is built with its length, 3, because the null inside it would otherwise end
    // it after "a". The conversions must carry that null through.
    for (const std::wstring& text : {std::wstring(L""), std::wstring(L"G01 X10.5"),
                                     std::wstring(L"加工時間 ｱｲ ＭＳ"), std::wstring(L"\U0001F600"),
                                     std::wstring(L"a\0b", 3)}) {
        EXPECT_EQ(AnsiToWide(WideToAnsi(text)), text);
    }
    EXPECT_EQ(WideToAnsi(L"加工"), "\xE5\x8A\xA0\xE5\xB7\xA5");
    EXPECT_EQ(WideToAnsi(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST_F(PlatformEncoding, InvalidWideBecomesReplacement) {
    // Half a surrogate pair and a value above U+10FFFF have no UTF-8 form, so each becomes U+FFFD,
    // whose bytes are EF BF BD.
    EXPECT_EQ(WideToAnsi(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToAnsi(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
    // A full pair is joined even where wchar_t could hold the character in one unit: 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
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

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const DecodeCase kDecodeCases[] = {
    {"ShiftJisKatakana", "\x83\x65\x83\x58\x83\x67", L"テスト"},
    {"ShiftJisKanjiAndHiragana", "\x89\xC1\x8D\x48\x82\xA0", L"加工あ"},
    {"ShiftJisAmidAscii", "(\x83\x65) X1.", L"(テ) X1."},
    {"ShiftJisHalfWidthKana", "\xB1\xB2", L"ｱｲ"},
    // E0 A0 82 would be a valid UTF-8 sequence; the run as a whole is not, so it is Shift-JIS.
    {"ShiftJisThatStartsLikeUtf8", "\xE0\xA0\x82\xA0", L"燿あ"},
    // One encoding per text: a UTF-8 character beside Shift-JIS is read as Shift-JIS too.
    {"Utf8AndShiftJisInOneTextIsShiftJis", "\xE5\x8A\xA0 \x8D\x48", L"蜉\uF8F0 工"},
    {"Utf8LikeRunInShiftJisIsShiftJis", "G00 X0. ;\xC3\xBD\xC4", L"G00 X0. ;ﾃｽﾄ"},
    // Shift-JIS words that open with a continuation byte and go on as valid UTF-8: a text is never
    // taken for a cut one unless the reader cut it.
    {"ShiftJisSpindle", "\x8E\xE5\x8E\xB2.nc", L"主軸.nc"},
    {"ShiftJisCompensation", "\x95\xE2\x90\xB3", L"補正"},
    {"ShiftJisLast", "\x8D\xC5\x8F\x49", L"最終"},
    {"ShiftJisTemporary", "\x88\xEA\x8E\x9E", L"一時"},
    {"ShiftJisContour", "\x97\xD6\x8A\x73", L"輪郭"},
    {"ShiftJisHalfWidthThatEndsLikeACutLead", "\xC3\xBD\xC4", L"ﾃｽﾄ"},
    {"ContinuationBytesAloneAreShiftJis", "\xB1\xB2 X1.", L"ｱｲ X1."},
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
        const std::string end = text.substr(0, text.size() - cut), start = text.substr(cut);
        EXPECT_EQ(AnsiToWide(end, kv::kTextCutAtEnd), L"加工時\uFFFD") << cut;
        EXPECT_EQ(AnsiToWide(start, kv::kTextCutAtStart), L"\uFFFD工時間") << cut;
        EXPECT_EQ(AnsiToWide(start + " x", kv::kTextCutAtStart), L"\uFFFD工時間 x") << cut;
        EXPECT_EQ(AnsiToWide(start.substr(0, start.size() - cut),
                             kv::kTextCutAtStart | kv::kTextCutAtEnd),
                  L"\uFFFD工時\uFFFD")
            << cut;
        // An edge that was not cut holds no fragment: such a text is no UTF-8, so it is CP932.
        EXPECT_EQ(AnsiToWide(end, kv::kTextCutAtStart).find(L"加工"), std::wstring::npos) << cut;
        EXPECT_EQ(AnsiToWide(start, kv::kTextCutAtEnd).find(L"工時"), std::wstring::npos) << cut;
    }
}

struct CutCase {
    const char* name;
    std::string bytes;
    unsigned cut;
    std::wstring text;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

const CutCase kCutCases[] = {
    // The fragments count only where the rest of the text is UTF-8.
    {"ShiftJisPieceCutAtItsStart", "\x8E\xE5\x8E\xB2\x95\xE2\x90\xB3", kv::kTextCutAtStart,
     L"主軸補正"},
    {"ShiftJisPieceCutAtItsEnd", "X\xC3\xBD\xC4", kv::kTextCutAtEnd, L"Xý\uFFFD"},
    {"ShiftJisPieceCutAtItsEndWithShiftJisBefore", "\x83\x65\xC3\xBD\xC4", kv::kTextCutAtEnd,
     L"テﾃｽﾄ"},
    {"FourContinuationBytesAreNoFragment", "\x80\x80\x80\x80" "a", kv::kTextCutAtStart,
     L"\u0080\u0080\u0080\u0080" "a"},
    {"CompleteCharacterAtACutEndIsKept", "a\xE5\x8A\xA0", kv::kTextCutAtEnd, L"a加"},
    {"ByteThatLeadsNothingIsNoFragment", "a\xF8", kv::kTextCutAtEnd, L"a\uFFFD"},
    {"PieceOfOnlyAFragment", "\xA0\x82", kv::kTextCutAtStart, L"\uFFFD"},
    {"AsciiPieceCutAtBothEnds", "X1. Y2.", kv::kTextCutAtStart | kv::kTextCutAtEnd, L"X1. Y2."},
};

class PlatformEncodingCut : public testing::TestWithParam<CutCase> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(PlatformEncodingCut, AnsiToWide) {
    EXPECT_EQ(AnsiToWide(GetParam().bytes, GetParam().cut), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(PlatformEncoding, PlatformEncodingCut, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformEncoding, Cp932Encoder) {
    EXPECT_EQ(EncodeCp932(L"テスト加工あ"), "\x83\x65\x83\x58\x83\x67\x89\xC1\x8D\x48\x82\xA0");
    EXPECT_EQ(EncodeCp932(L"a,b\r\n"), "a,b\r\n");
    EXPECT_EQ(EncodeCp932(L"ｱ"), "\xB1");
    // One wide character without a CP932 form gives one question mark, and its neighbours are
    // kept.
    EXPECT_EQ(EncodeCp932(L"x\U0001F600y"), "x?y");
    EXPECT_EQ(EncodeCp932(L"\u00E9\u4E02"), "??");  // no CP932 form
    EXPECT_EQ(AnsiToWide(EncodeCp932(L"微小送り速度[mm/min]")), L"微小送り速度[mm/min]");
}

// Every byte that the decoder reads as one character alone goes back to that byte, the single
// bytes outside the code page's table included.
TEST_F(PlatformEncoding, Cp932SingleBytesRoundTrip) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::wstring text = AnsiToWide(byte);
        if (text == L"\uFFFD") continue;  // a lead byte without its trail byte
        EXPECT_EQ(EncodeCp932(text), byte) << std::hex << b;
    }
    EXPECT_EQ(EncodeCp932(L"A\uF8F0B\u0080\uF8F1\uF8F2\uF8F3"), "A\xA0" "B\x80\xFD\xFE\xFF");
}

TEST_F(PlatformEncoding, IndependentOfTheProcessLocale) {
    // This overrides the locale from SetUp; the fixture sets it again before the next test.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(AnsiToWide("\x83\x65"), L"テ");
    EXPECT_EQ(AnsiToWide("\xE3\x83\x86"), L"テ");
    EXPECT_EQ(EncodeCp932(L"テ"), "\x83\x65");
    EXPECT_EQ(WideToAnsi(L"テ"), "\xE3\x83\x86");
}

}  // namespace
