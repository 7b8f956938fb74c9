/*
 * Checks how a command line is split into words, how the program's own arguments are stored, and
 * how other programs are started. StartProcess takes either a command line, which is split first,
 * or a ready list of words, which is passed on untouched. Because a started program runs on its
 * own, the tests poll for the file it creates and then wait until this process has no children
 * left, which shows that finished ones are collected.
 */
#include "platform/Process.h"

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kv;
using Words = std::vector<std::wstring>;

struct SplitCase {
    const char* name;
    std::wstring line;
    Words words;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// The first word follows simpler rules: an opening quote runs to the next quote, and backslashes
// are plain characters. In later words, backslashes count only before a quote: each two give one,
// and an odd one left over makes the quote literal, so three backslashes and a quote give one
// backslash and a quote. Two quotes inside a quoted part give one quote and close that part, which
// is why """a b splits at the blank.
const SplitCase kSplitCases[] = {
    {"Empty", L"", {}},
    {"OnlyBlanks", L" \t ", {}},
    {"Blanks", L"a b  c", {L"a", L"b", L"c"}},
    {"Tabs", L"p\ta\t\tb", {L"p", L"a", L"b"}},
    {"LeadingBlanks", L"  p a", {L"p", L"a"}},
    {"QuotesKeepSpaces", L"p \"a b\" c", {L"p", L"a b", L"c"}},
    {"QuotedProgramAndPath", L"\"/opt/my tool/ed\" \"/tmp/a b.nc\"",
     {L"/opt/my tool/ed", L"/tmp/a b.nc"}},
    {"ProgramEndsAtItsQuote", L"\"/a b\"c d", {L"/a b", L"c", L"d"}},
    {"ProgramKnowsNoEscapes", L"\"C:\\dir\\\" x", {L"C:\\dir\\", L"x"}},
    {"ProgramUnquotedKeepsQuotes", L"a\"b c", {L"a\"b", L"c"}},
    {"BackslashesWithoutQuoteAreLiteral", L"p a\\\\b\\", {L"p", L"a\\\\b\\"}},
    {"OddBackslashesGiveAQuote", L"p a\\\"b", {L"p", L"a\"b"}},
    {"EvenBackslashesThenQuoteOpens", L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
    {"ThreeBackslashesAndQuote", L"p \\\\\\\"", {L"p", L"\\\""}},
    {"EmptyQuotedWord", L"p \"\" x", {L"p", L"", L"x"}},
    {"DoubledQuoteInsideQuotes", L"p \"a\"\"b\"", {L"p", L"a\"b"}},
    {"TripleQuote", L"p \"\"\"a b", {L"p", L"\"a", L"b"}},
    {"QuotesInsideAWord", L"p a\"b c\"d", {L"p", L"ab cd"}},
    {"UnterminatedQuote", L"p \"a b", {L"p", L"a b"}},
    {"Japanese", L"xdg-open \"/データ/加工 1.nc\"", {L"xdg-open", L"/データ/加工 1.nc"}},
    {"IdeographicSpaceIsNotABlank", L"p a\u3000b", {L"p", L"a\u3000b"}},
};

class PlatformSplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(PlatformSplitCommandLine, Splits) { EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(PlatformProcess, PlatformSplitCommandLine, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformProcess, ArgumentsAreKeptAsGiven) {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::vector<std::string> args = {"/usr/bin/Kavrel", "a b.nc", "", "plain",
                                     "\xE5\x8A\xA0\xE3\x80\x80\xE5\xB7\xA5.nc", "tab\there"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change while argv is in
    // use.
    for (std::string& a : args) argv.push_back(&a[0]);
    // As in a real argv, a null pointer ends the array, and the count passed below leaves it out.
    argv.push_back(nullptr);
    SetProcessArguments(static_cast<int>(args.size()), argv.data());

    EXPECT_EQ(GetProcessArguments(),
              (Words{L"/usr/bin/Kavrel", L"a b.nc", L"", L"plain", L"加\u3000工.nc", L"tab\there"}));
}

// No child of this process remains, neither running nor as a zombie: waitid without reaping
// reports "no children" once the reaper has collected them all.
bool NoChildrenLeft() {
    for (int i = 0; i < 1000; ++i) {
        siginfo_t info{};
        // WNOWAIT leaves a finished child to be collected by the code under test; reaping it here
        // would hide a missing reaper. WNOHANG returns at once while children still run, so the
        // loop can give up after about 10 seconds.
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The file may appear some time after StartProcess has returned, so it is looked for every 10 ms,
// for about 10 seconds.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (GetFileKind(FromNativePath(path)) == FILE_KIND_FILE) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(PlatformProcess, StartsWithoutShellAndLeavesNoZombie) {
    kvtest::TempFolder dir;
    const std::string spaced = dir.Path("a b.txt");
    // A shell would replace $HOME and end the command at the semicolon. A file with exactly this
    // name shows that no shell was involved.
    const std::string literal = dir.Path("$HOME;x");
    const std::wstring line = L"touch \"" + FromNativePath(spaced) + L"\" \"" +
                              FromNativePath(literal) + L"\"";
    ASSERT_TRUE(StartProcess(line));
    EXPECT_TRUE(WaitForFile(spaced));
    EXPECT_TRUE(WaitForFile(literal));
    EXPECT_TRUE(NoChildrenLeft());
}

// Given as words, the arguments reach the program as they are: quotes, backslashes and blanks.
TEST(PlatformProcess, StartsWithTheWordsUnchanged) {
    kvtest::TempFolder dir;
    const std::string odd = dir.Path("a \"b\\\" c\\");
    ASSERT_TRUE(StartProcess(std::vector<std::wstring>{L"touch", FromNativePath(odd)}));
    EXPECT_TRUE(WaitForFile(odd));
    EXPECT_FALSE(StartProcess(std::vector<std::wstring>{}));
    // An empty first word names no program, so the call fails even though arguments follow.
    EXPECT_FALSE(StartProcess(std::vector<std::wstring>{L"", L"x"}));
    EXPECT_TRUE(NoChildrenLeft());
}

TEST(PlatformProcess, LongRunningChildIsReapedWhenItEnds) {
    // The child outlives the call by about 0.3 seconds, so it has to be collected later, when it
    // ends, and not just at the start.
    ASSERT_TRUE(StartProcess(L"sleep 0.3"));
    EXPECT_TRUE(NoChildrenLeft());
}

TEST(PlatformProcess, FailsWhenTheProgramCannotStart) {
    // A program that cannot be run is reported by the call itself, and the failed attempts must
    // not leave a child behind either, as the last check shows.
    EXPECT_FALSE(StartProcess(L"kv-no-such-program-here arg"));
    EXPECT_FALSE(StartProcess(L"\"/nonexistent folder/tool\" x"));
    EXPECT_FALSE(StartProcess(L""));
    // The quotes hold an empty program name, which is refused just like an empty line.
    EXPECT_FALSE(StartProcess(L"\"\" x"));
    EXPECT_TRUE(NoChildrenLeft());
}

}  // namespace
