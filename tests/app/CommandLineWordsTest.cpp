// Splitting the command line into words.
#include "app/CommandLineWords.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace {

struct SplitCase {
    const char* name;
    std::wstring commandLine;
    std::vector<std::wstring> words;
};

// A quote that opens a word closes it only when a blank or the end follows: "a"b c" d gives a"b c
// and then d. Quotes inside an unquoted word are plain characters. One blank after a word just
// ends it, but two or more at the end of the text leave one empty word, so "Kavrel " gives one
// word and "Kavrel  " gives two.
const SplitCase kSplitCases[] = {
    {"ProgramOnly", L"/opt/kavrel/Kavrel", {L"/opt/kavrel/Kavrel"}},
    {"QuotedProgramQuotedPathPlainPath",
     L"\"/opt/my tools/Kavrel\" \"/home/u/nc files/a.nc\" /home/u/b.nc",
     {L"/opt/my tools/Kavrel", L"/home/u/nc files/a.nc", L"/home/u/b.nc"}},
    {"OneTrailingBlankGivesNoEmptyWord", L"Kavrel ", {L"Kavrel"}},
    {"TwoTrailingBlanksGiveAnEmptyWord", L"Kavrel  ", {L"Kavrel", L""}},
    {"ManyTrailingBlanksGiveOneEmptyWord", L"Kavrel a.nc \t  ", {L"Kavrel", L"a.nc", L""}},
    {"BlanksOnlyGiveOneEmptyWord", L"  \t ", {L""}},
    {"EmptyTextGivesNoWord", L"", {}},
    {"InnerQuoteBeforeNonBlankBelongsToWord", L"Kavrel \"a\"b c\" d",
     {L"Kavrel", L"a\"b c", L"d"}},
    {"TwoQuotesAloneGiveAnEmptyWord", L"Kavrel \"\" x.nc", {L"Kavrel", L"", L"x.nc"}},
    {"QuotedWordAtTheEnd", L"Kavrel \"a b\"", {L"Kavrel", L"a b"}},
    {"UnclosedQuoteRunsToTheEnd", L"Kavrel \"a b  c", {L"Kavrel", L"a b  c"}},
    {"QuotesInsideUnquotedWordDoNotJoin", L"Kavrel a\"b c\"d", {L"Kavrel", L"a\"b", L"c\"d"}},
    {"QuotedWordFollowedByBlanks", L"\"a\"   b", {L"a", L"b"}},
    {"QuotedWordFollowedByTwoTrailingBlanks", L"\"a\"  ", {L"a", L""}},
    {"TabsAndIdeographicSpaceSeparate", L"Kavrel\t/a.nc\u3000/b.nc\n/c.nc",
     {L"Kavrel", L"/a.nc", L"/b.nc", L"/c.nc"}},
    {"JapaneseWord", L"Kavrel /データ/加工.nc", {L"Kavrel", L"/データ/加工.nc"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class CommandLineSplit : public testing::TestWithParam<SplitCase> {
protected:
    // Character classes and conversions in the C library follow the locale, and the cases hold an
    // ideographic space and Japanese text.
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(CommandLineSplit, GivesTheWords) {
    const SplitCase& c = GetParam();
    CCommandLineWords words(c.commandLine);
    std::vector<std::wstring> got;
    // Collecting all the words first lets one comparison check both their number and their
    // contents.
    for (size_t i = 0; i < words.GetWordCount(); ++i) got.emplace_back(words.GetWord(i));
    EXPECT_EQ(got, c.words);
}

// GoogleTest needs these names to be unique within the suite and free of blanks and punctuation,
// which binds the name field of every new case.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSplit, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

// The process's arguments come back as the same words, spaces and Japanese included.
TEST(CommandLineWords, ProcessArgumentsRoundTrip) {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::string a0 = "/opt/my tools/Kavrel", a1 = "/tmp/nc files/加工 1.nc", a2 = "/tmp/b.nc";
    // The array points into the three strings, which stay alive until the test ends. Like main's
    // argv it closes with a null pointer, which the count of 3 leaves out.
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    kv::SetProcessArguments(3, argv);
    CCommandLineWords words;
    // A wrong count ends the test here, before GetWord is asked for an index that may not exist.
    ASSERT_EQ(words.GetWordCount(), 3u);
    EXPECT_STREQ(words.GetWord(0), L"/opt/my tools/Kavrel");
    EXPECT_STREQ(words.GetWord(1), L"/tmp/nc files/加工 1.nc");
    EXPECT_STREQ(words.GetWord(2), L"/tmp/b.nc");
}

// Each argument is one word, whatever it holds: quotes, backslashes, blanks at its ends, nothing at
// all, or bytes that are not UTF-8.
TEST(CommandLineWords, EachProcessArgumentIsOneWordAsGiven) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // Split as text, nc/a" b.nc would fall into two words at its blank; as an argument it stays
    // one. The last entry is not UTF-8, since 0x83 cannot begin a character.
    std::vector<std::string> args = {"/opt/my tools/Kavrel", "nc/a\" b.nc", "a\\\"b\\", "",
                                     " lead and trail ", "\"quoted\"", "\x83\x65\x83\x58.nc"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    kv::SetProcessArguments(static_cast<int>(args.size()), argv.data());
    CCommandLineWords words;
    std::vector<std::wstring> got;
    for (size_t i = 0; i < words.GetWordCount(); ++i) got.emplace_back(words.GetWord(i));
    std::vector<std::wstring> expected;
    // The expected words go through FromNativePath because the last argument has no plain wide
    // literal to compare with.
    for (const std::string& a : args) expected.push_back(kv::FromNativePath(a));
    EXPECT_EQ(got, expected);
    // Converting back must restore the very bytes, or a file with such a name could not be opened.
    EXPECT_EQ(kv::ToNativePath(got.back()), "\x83\x65\x83\x58.nc");
}

}  // namespace
