// The word grammar of one block, and the number reading behind it.
#include <clocale>
#include <cmath>
#include <limits>
#include <locale.h>
#include <random>
#include <stdlib.h>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/NcNumber.h"
#include "model/NcWordParser.h"

namespace {

constexpr float kInc = 0.001f;
const float kInf = std::numeric_limits<float>::infinity();

// A value written without a point, as the parser scales it.
float Scaled(double number) { return static_cast<float>(number * kInc); }

// The state every case starts from: position (1, 2, 3), arc offset (9, 9, 9), feed 42.
struct WordCase {
    const char* name;
    const char* text;
    // Modal bits in force before the text; the bits of a group stay unless the text has a valid
    // word of that group.
    uint32_t modalBefore;
    // Expected after the parse, as are the fields below it. Axes that the text leaves out keep the
    // 1, 2, 3 or 9 they started with.
    NcPoint position;
    NcPoint offset;
    uint32_t modal;
    uint32_t words;
    float feed;
};

constexpr NcPoint kStart = {1, 2, 3};
constexpr NcPoint kNoOffset = {9, 9, 9};

// A number counts in increments of 0.001 unless a point stands somewhere in its word: X5 is 0.005,
// X5. is 5, and X12ab. is 12 although the number ends at the a. Uppercase letters begin words, so
// X1E3 is X1 and an E word, while in X1e3 the e is an exponent and the value is 1000 increments. G
// words count by their exact spelling: G1 and G01 work, while G001, G1. and G+1 change nothing.
// Words act from left to right, so X10. G91 X5. ends at 10 + 5 = 15.
const WordCase kWordCases[] = {
    {"LetterEndsWordWithoutBlank", "G01X10.Y5.", 0, {10, 5, 3}, kNoOffset, MODAL_G01, WORD_X | WORD_Y, 42},
    {"BlanksSeparate", "G01 X10. Y5.", 0, {10, 5, 3}, kNoOffset, MODAL_G01, WORD_X | WORD_Y, 42},
    {"TabsSeparate", "G01\tX10.\tY5.", 0, {10, 5, 3}, kNoOffset, MODAL_G01, WORD_X | WORD_Y, 42},
    {"BackslashSeparates", "G01\\X10.", 0, {10, 2, 3}, kNoOffset, MODAL_G01, WORD_X, 42},
    {"NegativeValue", "X-10.", 0, {-10, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"PlusSignWithoutPoint", "X+3", 0, {Scaled(3), 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"BlankAfterLetterReadsZero", "X 10.", 0, {0, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"BlankAfterLetterIncremental", "X 10.", MODAL_G91, {1, 2, 3}, kNoOffset, MODAL_G91, WORD_X, 42},
    {"LowercaseLettersBeginNoWord", "x10. g01", 0, kStart, kNoOffset, 0, 0, 42},
    {"NoPointCountsInIncrements", "N10 G01 X5", 0, {Scaled(5), 2, 3}, kNoOffset, MODAL_G01, WORD_X, 42},
    {"PointReadsUnits", "X5.", 0, {5, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"TrailingLowercaseIgnored", "X12ab", 0, {Scaled(12), 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"SecondPointEndsNumber", "X1.2.3", 0, {1.2f, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"PointAnywhereMeansUnits", "X12ab.", 0, {12, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"FeedIsNeverScaled", "F100", 0, kStart, kNoOffset, 0, WORD_F, 100},
    {"BareFeedIsZero", "F", 0, kStart, kNoOffset, 0, WORD_F, 0},
    {"CommentEndsBlock", "G01 X10. (Y20.)", 0, {10, 2, 3}, kNoOffset, MODAL_G01, WORD_X, 42},
    {"SemicolonEndsBlock", "G01 X10.;Y20.", 0, {10, 2, 3}, kNoOffset, MODAL_G01, WORD_X, 42},
    {"LeadingCommentEndsBlock", "(SPINDLE ON) G01 X10.", 0, kStart, kNoOffset, 0, 0, 42},
    {"BlanksOnly", "   \t ", 0, kStart, kNoOffset, 0, 0, 42},
    {"EmptyText", "", MODAL_G02, kStart, kNoOffset, MODAL_G02, 0, 42},
    {"ArcOffsetLeavesUnwrittenAxis", "G02 I5.J-3.", 0, kStart, {5, -3, 9}, MODAL_G02, WORD_I | WORD_J, 42},
    {"ArcOffsetIgnoresIncremental", "K2.", MODAL_G91, kStart, {9, 9, 2}, MODAL_G91, WORD_K, 42},
    {"GWithPointIgnored", "G1.0 X1.", MODAL_G03, {1, 2, 3}, kNoOffset, MODAL_G03, WORD_X, 42},
    {"DistanceModeActsInOrder", "X10. G91 X5.", 0, {15, 2, 3}, kNoOffset, MODAL_G91, WORD_X, 42},
    {"IncrementalAddsBoth", "G91 X1. X1.", 0, {3, 2, 3}, kNoOffset, MODAL_G91, WORD_X, 42},
    {"AbsoluteLaterWins", "X1. X7.", 0, {7, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"LaterDistanceWins", "G90 G91", 0, kStart, kNoOffset, MODAL_G91, 0, 42},
    {"LaterMotionWins", "G02 G03", 0, kStart, kNoOffset, MODAL_G03, 0, 42},
    {"GroupsAreIndependent", "G18 G90 G00", MODAL_G17 | MODAL_G91 | MODAL_G02, kStart, kNoOffset,
     MODAL_G18 | MODAL_G90 | MODAL_G00, 0, 42},
    {"ShortForms", "G0 G1 G2 G3", 0, kStart, kNoOffset, MODAL_G03, 0, 42},
    {"PlaneForms", "G17 G19", MODAL_G18, kStart, kNoOffset, MODAL_G19, 0, 42},
    {"UnknownGWordsIgnored", "G4 G04 G20 G21 G28 G40 G43 G54 G80 G92 G G001 G-1 G+1 G1. G01.0",
     MODAL_G02, kStart, kNoOffset, MODAL_G02, 0, 42},
    {"LowercaseInsideGWord", "G01x5.", MODAL_G00, kStart, kNoOffset, MODAL_G00, 0, 42},
    {"OtherLettersIgnored", "N5 O1 M3 S1000 T1 R5. P1 Q1 D1 H1 A1 B1 C1 E1 L1 U1 V1 W1", 0, kStart,
     kNoOffset, 0, 0, 42},
    {"UppercaseEBeginsOwnWord", "X1E3", 0, {Scaled(1), 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"LowercaseExponent", "X1e3", 0, {Scaled(1000), 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"OverflowIsInfinite", "X1e999", 0, {kInf, 2, 3}, kNoOffset, 0, WORD_X, 42},
    // Only the decimal form is a number: inf, nan and hexadecimal forms read 0.
    {"NanIsNoNumber", "Xnan", 0, {0, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"MinusNanIsNoNumber", "Y-nan", 0, {1, 0, 3}, kNoOffset, 0, WORD_Y, 42},
    {"InfinityIsNoNumber", "Xinf", 0, {0, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"LongInfinityIsNoNumber", "Zinfinity.", 0, {1, 2, 0}, kNoOffset, 0, WORD_Z, 42},
    {"FeedInfinityIsNoNumber", "Finf", 0, kStart, kNoOffset, 0, WORD_F, 0},
    {"IncrementalNanAddsZero", "Xnan", MODAL_G91, {1, 2, 3}, kNoOffset, MODAL_G91, WORD_X, 42},
    {"DoubleSignIsZero", "X--5", 0, {0, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"MinusZero", "X-0.", 0, {-0.0f, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"HexadecimalIsZeroAndOtherBytes", "X0x10", 0, {0, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"FeedHexadecimalIsZero", "F0x10", 0, kStart, kNoOffset, 0, WORD_F, 0},
    {"HexadecimalWithPointIsZero", "I0x1.8p1", 0, kStart, {0, 9, 9}, 0, WORD_I, 42},
    {"MinusHexadecimalIsMinusZero", "X-0x10", 0, {-0.0f, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"LeadingPoint", "X.5Y-.5", 0, {0.5f, -0.5f, 3}, kNoOffset, 0, WORD_X | WORD_Y, 42},
    {"VerticalTabSkippedLikeAtof", "X\v5.", 0, {5, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"CommaEndsNumber", "F1,5", 0, kStart, kNoOffset, 0, WORD_F, 1},
    {"HighBytesJoinTheWord", "\x82X5.\x80\xff", 0, {5, 2, 3}, kNoOffset, 0, WORD_X, 42},
    {"TrailByteBackslashSeparates", "X1.\x83\\Y2.", 0, {1, 2, 3}, kNoOffset, 0, WORD_X | WORD_Y, 42},
    {"TrailByteLetterBeginsWord", "\x83X7.", 0, {7, 2, 3}, kNoOffset, 0, WORD_X, 42},
};

class WordParserTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordParserTest, Words) {
    const WordCase& c = GetParam();
    // The text as it stands, and as the reader hands a line over in place: ended by a line end,
    // with readable padding behind it for the values read several bytes at a time.
    const std::string line = std::string(c.text) + "\n" + std::string(kNcTextPadding, '\0');
    for (const bool inLine : {false, true}) {
        SCOPED_TRACE(inLine ? "line in place" : "text");
        // Set up afresh in both passes, since the parser changes its arguments in place.
        NcPoint position = kStart;
        NcPoint offset = kNoOffset;
        uint32_t modal = c.modalBefore;
        // All bits are set, so the test fails if the parser adds to the flags it is given instead
        // of clearing them first.
        uint32_t words = 0xFFFFFFFF;
        float feed = 42;
        ASSERT_TRUE(inLine ? ParseNcLineWords(line.c_str(), position, offset, modal, words, feed, kInc)
                           : ParseNcWords(c.text, position, offset, modal, words, feed, kInc));
        // Compared as bits: X-0. and X-0x10 must give -0, which == would take for 0.
        EXPECT_EQ(FloatBits(position.x), FloatBits(c.position.x)) << position.x;
        EXPECT_EQ(FloatBits(position.y), FloatBits(c.position.y)) << position.y;
        EXPECT_EQ(FloatBits(position.z), FloatBits(c.position.z)) << position.z;
        EXPECT_EQ(FloatBits(offset.x), FloatBits(c.offset.x));
        EXPECT_EQ(FloatBits(offset.y), FloatBits(c.offset.y));
        EXPECT_EQ(FloatBits(offset.z), FloatBits(c.offset.z));
        EXPECT_EQ(modal, c.modal);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(FloatBits(feed), FloatBits(c.feed)) << feed;
    }
}

INSTANTIATE_TEST_SUITE_P(Grammar, WordParserTest, testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Null text returns false, yet the word flags are still cleared, so they do not keep the words of
// an earlier block. Position, modal bits and feed stay.
TEST(WordParserNullTest, NullTextChangesNothing) {
    NcPoint position = kStart, offset = kNoOffset;
    uint32_t modal = MODAL_G01, words = WORD_X;
    float feed = 42;
    EXPECT_FALSE(ParseNcWords(nullptr, position, offset, modal, words, feed, kInc));
    EXPECT_EQ(words, 0u);
    EXPECT_EQ(modal, MODAL_G01);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(feed, 42.0f);
}

// In G91 a NaN coordinate plus a NaN value keeps the coordinate's NaN, the first operand of the
// sum, whatever order the compiler adds in. The value's NaN is made by a value without a point
// times an infinite increment.
TEST(WordParserNanTest, IncrementalSumKeepsTheCoordinatesNan) {
    const uint32_t bits = 0x7FD12340u;
    float coordinate;
    std::memcpy(&coordinate, &bits, sizeof coordinate);
    NcPoint position = {coordinate, 2, 3}, offset = kNoOffset;
    uint32_t modal = MODAL_G91, words = 0;
    float feed = 42;
    // X0 has no point, so it becomes 0 times the infinite increment, which is a NaN; under G91 it
    // is added to the NaN already in x.
    ASSERT_TRUE(ParseNcWords("X0", position, offset, modal, words, feed, kInf));
    EXPECT_EQ(FloatBits(position.x), bits);
    // The same through the variant that reads a line in place.
    const std::string line = "Y0\n" + std::string(kNcTextPadding, '\0');
    position.y = coordinate;
    ASSERT_TRUE(ParseNcLineWords(line.c_str(), position, offset, modal, words, feed, kInf));
    EXPECT_EQ(FloatBits(position.y), bits);
}

TEST(WordParserLongTextTest, WordsLongerThanTheBufferAreReadSafely) {
    // Longer than any piece that the reader hands over: a word of 10,000 lowercase letters and a
    // number of 5,000 digits.
    std::string text = "G01 X" + std::string(10000, 'a') + " Y" + std::string(5000, '1') + ". Znan" +
                       std::string(300, 'a');
    NcPoint position = kStart, offset = kNoOffset;
    uint32_t modal = 0, words = 0;
    float feed = 0;
    // X reads 0, as no digit follows the letter. Y has 5000 ones and a point, far beyond the range
    // of double, and becomes infinite. Z reads 0 because nan is no number; the 300 letters behind
    // it just lengthen the word.
    ASSERT_TRUE(ParseNcWords(text.c_str(), position, offset, modal, words, feed, kInc));
    EXPECT_EQ(words, WORD_X | WORD_Y | WORD_Z);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, kInf);
    EXPECT_EQ(position.z, 0.0f);
}

// --- numbers ---------------------------------------------------------------------------------------

double RuntimeAtof(const std::string& text) {
    // The C locale is made once and kept for the whole run. strtod_l takes it as an argument, so
    // the reference value does not follow a locale that the process has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str(), nullptr, c);
}

// What the runtime's parser reads from the decimal form of the text alone: a hexadecimal prefix
// is read as its "0", and a text whose number would begin with "i" or "n" (inf, nan) reads 0.
double DecimalAtof(const std::string& text) {
    const size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0.0;
    // The first character behind an optional sign; the comparison adds 1 or 0. It may equal the
    // length, as for a lone minus, where text[j] is the closing NUL.
    const size_t j = i + (text[i] == '+' || text[i] == '-');
    // Setting bit 0x20 makes an ASCII capital small, so INF and 0X are caught too. A position past
    // the end gives 0 and matches neither letter.
    const auto lower = [&](size_t k) { return k < text.size() ? text[k] | 0x20 : 0; };
    if (lower(j) == 'i' || lower(j) == 'n') return 0.0;
    // Cuts right behind the 0 but keeps what stands in front, so -0x10 becomes -0 and reads as
    // -0.0.
    if (text[j] == '0' && lower(j + 1) == 'x') return RuntimeAtof(text.substr(0, j + 1));
    return RuntimeAtof(text);
}

// Compares all 64 bits, so a result one unit off in the last place fails, and so does a zero of
// the wrong sign. The parser gets the text as a begin and an end, the reference as a
// NUL-terminated string.
void ExpectSameAsAtof(const std::string& text) {
    const double got = ParseNcNumber(text.data(), text.data() + text.size());
    const double want = DecimalAtof(text);
    uint64_t a, b;
    std::memcpy(&a, &got, 8);
    std::memcpy(&b, &want, 8);
    EXPECT_EQ(a, b) << "\"" << text << "\": " << got << " vs " << want;
}

TEST(NumberTest, ChosenTextsReadAsAtof) {
    // Some of these make rounding hard. 9007199254740993 is 2^53 + 1, halfway between two doubles.
    // 4.9e-324 reads as the smallest double above 0, while 2.4e-324 is less than half of it and
    // gives 0. 1.00000000000000011102230246251565 lies just below the middle between 1 and the
    // next double. The byte 80 is written apart from the 1 behind it because a hexadecimal escape
    // would take that digit in as well.
    const char* texts[] = {
        "", "0", "-0", "+0", "5", "5.", ".5", "-.5", "+.5", ".", "-.", "+-1", "--5", "-+5", "1e",
        "1e+", "1e-5x", "1e5", "1.5e-3", "1e999", "-1e999", "1e-999", "4.9e-324", "2.4e-324",
        "2.2250738585072011e-308", "9007199254740993", "0.1", "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000001", "3.14159265358979323846264338327950288",
        "1.2.3", "12ab", "0x", "0x10", "0x1p-3", "0x1.8p+1", "-0x10", "0xg", "inf", "-inf",
        "infinity", "infinit", "nan", "-nan", "nan(123)", "nan(", "i", "n", "  5", "\v5",
        "\f-7.5", "\n1", "1,5", "1\x80", "\x80" "1", "00000000000000000000000000001.5",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
        "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
        "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
        "36598744369753368291e-289",
        "7.0e-10", "1e23", "8.589973e9", "2.0000000000000004", "1.00000000000000011102230246251565",
    };
    for (const char* text : texts) ExpectSameAsAtof(text);
    // The exponent brings back what the digits alone make huge or tiny: 10^300 * 10^-300 is 1, and
    // in the next text a 1 at the 401st decimal times 10^400 is 0.1. A parser that settled on 0 or
    // infinity before reading the exponent would fail.
    ExpectSameAsAtof("1" + std::string(300, '0') + "e-300");
    ExpectSameAsAtof("0." + std::string(400, '0') + "1e400");
}

// Forms that the runtime's parser reads but that are no decimal numbers, with what they give.
TEST(NumberTest, OnlyTheDecimalFormIsANumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0x10", 0.0},   {"-0x10", -0.0},    {"0X1p3", 0.0},  {"0x1.8p+1", 0.0}, {"inf", 0.0},
        {"-inf", 0.0},   {"infinity", 0.0},  {"INF", 0.0},    {"nan", 0.0},      {"-nan", 0.0},
        {"nan(1)", 0.0}, {"  NaN", 0.0},     {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
        {"10x", 10.0},   {"1.5nan", 1.5},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        const double got = ParseNcNumber(text.data(), text.data() + text.size());
        EXPECT_EQ(got, c.value) << text;
        // == takes -0.0 for 0.0, so the sign is checked separately: -0x10 reads as its -0 and
        // stays negative, while -inf and -nan give plain 0.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << text;
    }
}

TEST(NumberTest, RandomTextsReadAsAtof) {
    std::mt19937 random(12345);
    // 40 of the 47 characters are digits, so many texts begin as real numbers; the others bring in
    // second points, broken exponents, stray signs and hexadecimal prefixes.
    const std::string alphabet = "0123456789012345678901234567890123456789..+-eex";
    std::uniform_int_distribution<size_t> length(0, 24);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 200000; ++i) {
        std::string text(length(random), '0');
        for (char& ch : text) ch = alphabet[pick(random)];
        ExpectSameAsAtof(text);
        if (HasFailure()) break;
    }
}

TEST(NumberTest, IndependentOfTheProcessLocale) {
    // Copied into a string, since the text that setlocale returns may be overwritten by a later
    // call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed, so the skip has
    // nothing to put back.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string text = "1.5";
    const double got = ParseNcNumber(text.data(), text.data() + text.size());
    // The same value without a point, so that a number with an exponent is also read under the
    // comma locale.
    const std::string exponent = "15e-1";
    const double gotExponent = ParseNcNumber(exponent.data(), exponent.data() + exponent.size());
    // Put back before the checks, so that neither their messages nor later tests run under the
    // other locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(got, 1.5);
    EXPECT_EQ(gotExponent, 1.5);
}

}  // namespace
