// The option rules that need no window: the extension list of the general page, the number
// fields, the change test and the cell texts of the check page.
#include "app/OptionLogic.h"
#include "app/ViewSettings.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using kv::CheckParameterRow;
using Extensions = std::vector<std::wstring>;

struct ExtensionCase {
    const char* name;
    std::wstring text;
    Extensions expected;
};

class ParseNcFileExtensionsTest : public testing::TestWithParam<ExtensionCase> {};

// Blanks, semicolons and asterisks separate tokens, and runs of them give no empty tokens. The
// length counts the dot: ".c" has two characters and is dropped, ".cc" has three and is taken.
TEST_P(ParseNcFileExtensionsTest, TakesDottedTokensLongerThanTwo) {
    EXPECT_EQ(kv::ParseNcFileExtensions(GetParam().text), GetParam().expected);
}

const ExtensionCase kExtensionCases[] = {
    {"Default", L"*.nc;*.ncd", {L".nc", L".ncd"}},
    {"CaseKeptBlankSeparates", L"*.nc *.NC", {L".nc", L".NC"}},
    {"ShortTokenDropped", L".c;*.cc", {L".cc"}},
    {"TokenWithoutDotDropped", L"nc;*.ncd", {L".ncd"}},
    {"NoDottedToken", L"nc;ncd", {}},
    {"Empty", L"", {}},
    {"SeparatorsOnly", L" ;;** ; ", {}},
    {"DotsInsideKept", L"*.nc.bak", {L".nc.bak"}},
    {"DuplicatesKept", L"*.nc;*.nc", {L".nc", L".nc"}},
    {"RunsOfSeparators", L"  **;;.tap ;* .ngc;", {L".tap", L".ngc"}},
    {"JapaneseKept", L"*.ＮＣ", {L".ＮＣ"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseNcFileExtensionsTest, testing::ValuesIn(kExtensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseNcFileExtensions, SplitsOnlyTheFirst259Characters) {
    // 256 separators, then ".abc": the token is cut to ".ab" (still taken) or dropped.
    const std::wstring separators(256, L';');
    // 256 separators and four characters make 260, one over the limit, so the "c" is lost and
    // ".ab" still has the three characters it needs.
    EXPECT_EQ(kv::ParseNcFileExtensions(separators + L".abc"), Extensions{L".ab"});
    // One more separator leaves only ".a" within the 259 characters, which is too short to be
    // taken.
    EXPECT_EQ(kv::ParseNcFileExtensions(separators + L";.abc"), Extensions{});
}

// The page opens with the joined list (kv::JoinExtensionList); OK without an edit gives it back.
TEST(ParseNcFileExtensions, ReadsBackTheJoinedList) {
    EXPECT_EQ(kv::ParseNcFileExtensions(kv::JoinExtensionList({L".nc", L".NCD"})),
              (Extensions{L".nc", L".NCD"}));
    // Joining no extensions must not produce text that reads back as an extension.
    EXPECT_EQ(kv::ParseNcFileExtensions(kv::JoinExtensionList({})), Extensions{});
}

TEST(NumberField, ShowsSignificantDigits) {
    EXPECT_EQ(kv::FormatNumberField(200.0f, kv::kFloatFieldDigits), L"200");
    EXPECT_EQ(kv::FormatNumberField(16000.0f, kv::kFloatFieldDigits), L"16000");
    EXPECT_EQ(kv::FormatNumberField(0.001f, kv::kFloatFieldDigits), L"0.001");
    // Seven digits do not fit the six that are shown, so the value is rounded and takes the
    // exponent form; 16000 above has five and stays plain.
    EXPECT_EQ(kv::FormatNumberField(1234567.0f, kv::kFloatFieldDigits), L"1.23457e+06");
    EXPECT_EQ(kv::FormatNumberField(0.1, kv::kDoubleFieldDigits), L"0.1");
    // Fifteen digits are shown for a double. That is few enough for 0.1 to appear as typed, where
    // seventeen would give 0.10000000000000001.
    EXPECT_EQ(kv::FormatNumberField(1.0 / 3.0, kv::kDoubleFieldDigits), L"0.333333333333333");
}

TEST(NumberField, ReadsTheLeadingNumber) {
    // No expected result is -1, so a call that returned true without writing the value would be
    // noticed.
    double value = -1;
    ASSERT_TRUE(kv::ParseNumberField(L"  12.5abc", &value));
    EXPECT_EQ(value, 12.5);
    ASSERT_TRUE(kv::ParseNumberField(L"-3e2", &value));
    EXPECT_EQ(value, -300.0);
    ASSERT_TRUE(kv::ParseNumberField(L"0", &value));
    EXPECT_EQ(value, 0.0);
    // Decimal only: a hexadecimal form is the 0 in front of its "x".
    for (const wchar_t* text : {L"0x10", L" 0X1p3", L"-0x10"}) {
        // Set anew for each text, since the expected 0 is also what the previous text left behind.
        value = -1;
        ASSERT_TRUE(kv::ParseNumberField(text, &value)) << text;
        // A minus sign in front of the zero makes no difference here, because -0.0 compares equal
        // to 0.0.
        EXPECT_EQ(value, 0.0) << text;
    }
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so it turns into infinity
    // only when narrowed.
    ASSERT_TRUE(kv::ParseNumberField(L"1e39", &value));
    EXPECT_EQ(kv::NarrowToFloat(value), std::numeric_limits<float>::infinity());
    // An "e" without digits after it is no exponent, and the number ends before it.
    ASSERT_TRUE(kv::ParseNumberField(L"2.5e", &value));
    EXPECT_EQ(value, 2.5);
}

TEST(NumberField, RefusesTextWithoutNumber) {
    for (const wchar_t* text : {L"", L"   ", L"abc", L"x1", L"-", L".", L"nan", L"-nan", L"NaN(1)",
                                L" -INF", L"INF", L"+inf", L" inf", L"inf ", L"infinity",
                                L"-infinity", L"e5", L".e5"}) {
        double value = 7;
        EXPECT_FALSE(kv::ParseNumberField(text, &value)) << text;
        EXPECT_EQ(value, 7.0);
    }
}

TEST(NumberField, ReadsOnlyThe399FirstCharacters) {
    double value = 0;
    // The "1" is character 399 and is still read; the "2" is character 400 and is lost, so the
    // result is 1 and not 12.
    ASSERT_TRUE(kv::ParseNumberField(std::wstring(398, L' ') + L"12", &value));
    EXPECT_EQ(value, 1.0);
    // Here the blanks use up all 399 characters, so no number is left to read.
    EXPECT_FALSE(kv::ParseNumberField(std::wstring(399, L' ') + L"1", &value));
}

// What a field shows for an infinity is exactly what it reads back as that infinity.
TEST(NumberField, InfinityReadsBackAsShown) {
    for (const double value : {HUGE_VAL, -HUGE_VAL}) {
        for (const int digits : {kv::kFloatFieldDigits, kv::kDoubleFieldDigits}) {
            const std::wstring shown = kv::FormatNumberField(value, digits);
            EXPECT_EQ(shown, value > 0 ? L"inf" : L"-inf");
            double back = 0;
            ASSERT_TRUE(kv::ParseNumberField(shown, &back)) << shown;
            EXPECT_EQ(back, value);
        }
    }
    double typed = 0;
    ASSERT_TRUE(kv::ParseNumberField(L"1e400", &typed));
    EXPECT_EQ(kv::FormatNumberField(typed, kv::kDoubleFieldDigits), L"inf");
}

TEST(NumberField, DefaultsReadBackAsTheSameFloat) {
    // None of these values has more than six significant digits, so the displayed text loses
    // nothing and narrowing gives the same float again.
    for (float f : {0.0f, 200.0f, 16000.0f, 0.001f, 100.0f, 10000.0f}) {
        double back = 0;
        ASSERT_TRUE(kv::ParseNumberField(kv::FormatNumberField(f, kv::kFloatFieldDigits), &back));
        EXPECT_EQ(kv::NarrowToFloat(back), f);
    }
    // Seven significant digits do not survive the six-digit display.
    double back = 0;
    // 1234567 is shown as 1.23457e+06, which reads back as 1234570.
    ASSERT_TRUE(kv::ParseNumberField(kv::FormatNumberField(1234567.0f, 6), &back));
    EXPECT_NE(kv::NarrowToFloat(back), 1234567.0f);
}

TEST(NarrowToFloat, OutOfRangeBecomesInfinity) {
    EXPECT_EQ(kv::NarrowToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(kv::NarrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
    // The largest float is itself in range and must stay finite.
    EXPECT_EQ(kv::NarrowToFloat(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(kv::NarrowToFloat(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(kv::NarrowToFloat(std::nan(""))));
}

// The result tells whether the target was written. NaN compares unequal to everything, itself
// included, so copying NaN over NaN still reports a change.
TEST(CopyIfChanged, CopiesOnlyDifferencesAndNaNCountsAsOne) {
    float target = 1.0f;
    EXPECT_FALSE(kv::CopyIfChanged(1.0f, target));
    EXPECT_TRUE(kv::CopyIfChanged(2.0f, target));
    EXPECT_EQ(target, 2.0f);
    float nanTarget = std::nanf("");
    EXPECT_TRUE(kv::CopyIfChanged(std::nanf(""), nanTarget));
    double reference = 0.5;
    EXPECT_FALSE(kv::CopyIfChanged(0.5, reference));
    EXPECT_TRUE(kv::CopyIfChanged(-0.5, reference));
    EXPECT_EQ(reference, -0.5);
}

// 3 and -1 are the nearest values outside the range on either side; both fall back to 0 and not to
// the nearer limit.
TEST(CheckBoxDisplayValue, OutsideZeroToTwoShowsZero) {
    EXPECT_EQ(kv::CheckBoxDisplayValue(0), 0);
    EXPECT_EQ(kv::CheckBoxDisplayValue(1), 1);
    EXPECT_EQ(kv::CheckBoxDisplayValue(2), 2);
    EXPECT_EQ(kv::CheckBoxDisplayValue(3), 0);
    EXPECT_EQ(kv::CheckBoxDisplayValue(-1), 0);
}

// The three strings are the expected texts of columns 0, 1 and 2 for the row.
struct CellCase {
    const char* name;
    CheckParameterRow row;
    std::wstring name0, name1, value;
};

class CheckRowCellTextTest : public testing::TestWithParam<CellCase> {};

TEST_P(CheckRowCellTextTest, ShowsNameReferenceAndValue) {
    const CellCase& c = GetParam();
    EXPECT_EQ(kv::CheckRowCellText(c.row, 0), c.name0);
    EXPECT_EQ(kv::CheckRowCellText(c.row, 1), c.name1);
    EXPECT_EQ(kv::CheckRowCellText(c.row, 2), c.value);
    // A column past the last one gives an empty text.
    EXPECT_EQ(kv::CheckRowCellText(c.row, 3), L"");
}

// Values have four decimals and are padded on the left to nine characters: 1.0 gives "1.0000" with
// three blanks in front, while 12345.5 needs ten characters and is shown in full. An empty
// reference name puts N/A in both columns, and the row's 42.0 does not appear.
const CellCase kCellCases[] = {
    {"One", {L"微小長さ直線", L"微小長さ", 1.0, 0}, L"微小長さ直線", L"微小長さ", L"   1.0000"},
    {"Thousand", {L"c", L"r", 1000.0, 0}, L"c", L"r", L"1000.0000"},
    {"WiderThanNine", {L"c", L"r", 12345.5, 0}, L"c", L"r", L"12345.5000"},
    {"Negative", {L"c", L"r", -0.5, 0}, L"c", L"r", L"  -0.5000"},
    {"NoReferenceName", {L"360度円弧", L"", 42.0, 0}, L"360度円弧", L"N/A", L"N/A"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CheckRowCellTextTest, testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With four decimals 1e300 takes 306 characters: 301 digits, the point and the decimals.
TEST(CheckRowCellText, HugeValueIsCutTo259Characters) {
    const CheckParameterRow row{L"c", L"r", 1e300, 0};
    const std::wstring text = kv::CheckRowCellText(row, 2);
    EXPECT_EQ(text.size(), kv::kCheckCellMaxChars);
    // The start of the number is kept, so the cut falls at its end.
    EXPECT_EQ(text.substr(0, 2), L"10");
}

}  // namespace
