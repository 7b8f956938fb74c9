// Where the help's page view may break a line between two characters that no blank separates.
#include "app/HelpLineBreaks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* label;
    char32_t before;
    char32_t after;
    bool allowed;
};

class HelpLineBreakTest : public ::testing::TestWithParam<Case> {};

TEST_P(HelpLineBreakTest, FollowsTheJapaneseRules) {
    EXPECT_EQ(kv::IsLineBreakAllowed(GetParam().before, GetParam().after), GetParam().allowed);
}

const Case kCases[] = {
    // Between Japanese characters, and between Japanese and Latin.
    {"KanaKana", U'あ', U'い', true},
    {"KanjiKana", U'字', U'を', true},
    {"KatakanaKanji", U'ル', U'時', true},
    {"KanaLatin", U'が', U'N', true},
    {"LatinKana", U'C', U'フ', true},
    {"DigitKanji", U'0', U'度', true},
    {"FullWidthLetters", U'Ｎ', U'Ｃ', true},
    {"HalfWidthKatakana", U'ｶ', U'ﾅ', true},
    {"IdeographicSpace", U'　', U'加', true},
    // Latin words and numbers stay whole.
    {"LatinLetters", U'N', U'C', false},
    {"Digits", U'3', U'6', false},
    {"DigitPoint", U'1', U'.', false},
    {"LetterComma", U'X', U',', false},
    // Nothing may start a line that closes or continues what stands before it.
    {"BeforeClosingParenthesis", U'ル', U'）', false},
    {"BeforeClosingBracket", U'定', U'」', false},
    {"BeforeClosingDoubleBracket", U'話', U'』', false},
    {"BeforeComma", U'ル', U'、', false},
    {"BeforeFullStop", U'す', U'。', false},
    {"BeforeCommaAfterLatin", U'1', U'、', false},
    {"BeforeLatinClosingParenthesis", U'値', U')', false},
    {"BeforeLatinFullStop", U'値', U'.', false},
    {"BeforeMiddleDot", U'間', U'・', false},
    {"BeforeSmallKana", U'ト', U'ッ', false},
    {"BeforeSmallHiragana", U'き', U'ょ', false},
    {"BeforeProlongedSound", U'コ', U'ー', false},
    {"BeforeIterationMark", U'人', U'々', false},
    {"BeforeHalfWidthSmallKana", U'ｶ', U'ｯ', false},
    {"BeforePercent", U'5', U'％', false},
    // Nothing may end a line that opens what comes after it.
    {"AfterOpeningParenthesis", U'（', U'G', false},
    {"AfterOpeningBracket", U'「', U'解', false},
    {"AfterOpeningDoubleBracket", U'『', U'読', false},
    {"AfterLatinOpeningParenthesis", U'(', U'語', false},
    // Closing marks end a line and opening marks start one.
    {"AfterClosingParenthesis", U'）', U'を', true},
    {"AfterFullStop", U'。', U'リ', true},
    {"BeforeOpeningParenthesis", U'式', U'（', true},
    {"BeforeLatinOpeningParenthesis", U'語', U'(', true},
    {"BetweenClosingAndOpening", U'」', U'「', true},
    // Blanks break by themselves; a no-break space never breaks.
    {"BeforeBlank", U'あ', U' ', false},
    {"AfterBlank", U' ', U'あ', false},
    {"AfterLineFeed", U'\n', U'あ', false},
    {"NoBreakSpace", U'あ', 0xA0, false},
};

INSTANTIATE_TEST_SUITE_P(Characters, HelpLineBreakTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct JoinCase {
    const char* label;
    std::wstring text;
    std::wstring joined;
};

class JapaneseLinesTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JapaneseLinesTest, RunOnAcrossTheSourceLines) {
    EXPECT_EQ(kv::JoinJapaneseLines(GetParam().text), GetParam().joined);
}

const JoinCase kJoinCases[] = {
    {"AfterFullStop", L"ツールです。\nリストに", L"ツールです。リストに"},
    {"InASentence", L"チェックプラグインが\n規則に", L"チェックプラグインが規則に"},
    {"WithBlanksAround", L"が \r\n\t 規則", L"が規則"},
    {"SeveralLines", L"が\n\n規則", L"が規則"},
    {"BlankWithoutLineBreak", L"が 規則", L"が 規則"},
    {"LatinBefore", L"NC\nファイル", L"NC\nファイル"},
    {"LatinAfter", L"ファイル\nNC", L"ファイル\nNC"},
    {"LatinOnly", L"G01\nX10.", L"G01\nX10."},
    {"AtTheStart", L"\nリスト", L"\nリスト"},
    {"AtTheEnd", L"リスト\n", L"リスト\n"},
    {"FullWidthPunctuation", L"（値）\n「設定」", L"（値）「設定」"},
};

INSTANTIATE_TEST_SUITE_P(Texts, JapaneseLinesTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
