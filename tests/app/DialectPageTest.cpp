// The help page 読み取る NC コード, and the README's section on what Kavrel does not read, say what
// the program makes of each example: every example is a row below, analysed as a file of its own
// with the five built checks, and the cells that the row names must read as the page says. Each
// code example of the page and of the section must be shown by a row, and each row must show
// examples that are there, so the page, the README and the rows change together.
#include <clocale>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AnalyzeFile.h"
#include "analysis/PluginHost.h"
#include "app/ColumnTable.h"
#include "app/ListCells.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

struct Example {
    const char* name;
    // The code examples of the page (or the README) that this row stands for.
    std::vector<std::string> shows;
    // NC files that all give the cells below, analysed from the origin (0, 0, 0) with the
    // default rapid feed rate 16000 mm/min and least input increment 0.001.
    std::vector<std::string> programs;
    // Column title and the cell's text, leading blanks dropped; times in whole seconds.
    std::vector<std::pair<std::wstring, std::wstring>> cells;
};

// Bare carriage returns: the text of a piece of 259 bytes that holds the line "G01 X10. F100",
// a bare CR, and "X99." up to the piece's end, then a piece that starts with a CR.
std::string PiecesOfBareCarriageReturns() {
    std::string first = "G01 X10. F100\r";
    while (first.size() < 259) first += "X99.";
    first.resize(259);
    return first + "\rX40.\rX50.\r";
}

// A line of 262 bytes whose first piece ends in "X12", so that "X123.4" is cut after its "2".
std::string LineCutInsideAWord() { return "G01" + std::string(253, ' ') + "X123.4\n"; }

const Example kExamples[] = {
    // Blocks and words.
    {"WordsNeedNoBlanks",
     {"G01X10.Y5.", "G01 X10. Y5."},
     {"G01X10.Y5.\n", "G01 X10. Y5.\n"},
     {{L"G01[X]", L"10.0000"}, {L"G01[Y]", L"5.0000"}, {L"G01[mm]", L"11.1803"}}},
    {"CommentOrSemicolonEndsTheBlock",
     {"G01 X10. (Y20.)", "G01 X10.;Y20."},
     {"G01 X10. (Y20.)\n", "G01 X10.;Y20.\n"},
     {{L"G01[X]", L"10.0000"}, {L"G01[Y]", L"0.0000"}}},
    // Nothing of the line is read, not even its G01: the next line moves under the G00 of a
    // program without a motion mode.
    {"CommentFirstReadsNothing",
     {"(SPINDLE ON) G01 X10."},
     {"(SPINDLE ON) G01 X10.\nX5.\n"},
     {{L"G01[X]", L"N/A"}, {L"G00[X]", L"5.0000"}}},
    {"BareCarriageReturnsReadTheFirstLineOfEachPiece",
     {},
     {"G01 X10. F100\rX20.\rX30.\r"},
     {{L"G01[X]", L"10.0000"}, {L"G01[mm]", L"10.0000"}}},
    {"APieceThatStartsWithACarriageReturnReadsTheLineAfterIt",
     {},
     {PiecesOfBareCarriageReturns()},
     {{L"G01[X]", L"40.0000"}, {L"G01[mm]", L"40.0000"}}},
    {"CtrlZEndsTheFile", {}, {"G01 X10.\n\x1A" "X20.\n"}, {{L"G01[X]", L"10.0000"}}},
    {"LongLineCutIntoPiecesOf259Bytes",
     {"X123.4", "X12", "3.4"},
     {LineCutInsideAWord()},
     {{L"G01[X]", L"0.0120"}, {L"G01[mm]", L"0.0120"}}},

    // The words read.
    {"OtherFormsOfGAreSkipped",
     {"G1.0", "G001", "G 01"},
     {"G1.0 X10.\n", "G001 X10.\n", "G 01 X10.\n"},
     {{L"G01[X]", L"N/A"}, {L"G00[X]", L"10.0000"}}},
    {"FeedRateStartsAt0",
     {},
     {"G01 X1000.\n"},
     {{L"G01[mm]", L"1000.0000"}, {L"G01[秒]", L"0"}, {L"微小送り速度", L"1"}}},
    {"ModesAndFeedCarryOn",
     {},
     {"G91 G01 X10. F600\nX10.\n"},
     {{L"G01[X]", L"20.0000"}, {L"G01[秒]", L"2"}}},
    // The first move takes no time: 2000 mm at 16000 mm/min would take 7.5 s, the second alone
    // takes 3.75 s.
    {"CoordinatesBeforeAMotionModeAreARapidMove",
     {},
     {"X1000.\nX2000.\n"},
     {{L"G00[mm]", L"2000.0000"}, {L"G00[秒]", L"3"}}},
    {"RapidMovesTakeTheRapidFeedrate",
     {},
     {"G00 X16000. F100\n"},
     {{L"G00[mm]", L"16000.0000"}, {L"G00[秒]", L"60"}}},
    // I3. K4. in the XY plane: a full circle about X3. Y0. of radius 5, not 3.
    {"ArcRadiusIsTheLengthOfIJK",
     {},
     {"G02 X0. Y0. I3. K4.\n"},
     {{L"G02[X]", L"8.0000"}, {L"G02[y]", L"-5.0000"}, {L"G02[Y]", L"5.0000"}}},

    // Numbers.
    {"DigitsBeforeOrAfterThePoint",
     {".5"},
     {"G01 X.5\n", "G01 X0.5\n"},
     {{L"G01[X]", L"0.5000"}}},
    {"WhatFollowsTheNumberIsIgnored",
     {"X1.2.3", "X1.2"},
     {"G01 X1.2.3\n", "G01 X1.2\n"},
     {{L"G01[X]", L"1.2000"}}},
    {"LettersAfterTheNumberAreIgnored",
     {"X12ab", "X12"},
     {"G01 X12ab\n", "G01 X12\n"},
     {{L"G01[X]", L"0.0120"}}},
    {"APointAfterTheNumberStillCancelsTheIncrement",
     {"X5x."},
     {"G01 X5x.\n", "G01 X5.\n"},
     {{L"G01[X]", L"5.0000"}}},
    {"NoNumberReadsZero",
     {"X", "X#1", "#", "0x10"},
     {"G01 X10.\nX\n", "G01 X10.\nX#1\n", "G01 X10.\nX0x10\n", "G01 X10.\nXinf\n",
      "G01 X10.\nXnan\n", "G01 X10.\nX0\n"},
     {{L"G01[x]", L"0.0000"}, {L"G01[mm]", L"20.0000"}}},
    {"WithoutAPointTheIncrementApplies", {"X5"}, {"G01 X5\n"}, {{L"G01[X]", L"0.0050"}}},
    {"WithAPointItDoesNot", {"X5.", "5."}, {"G01 X5.\n"}, {{L"G01[X]", L"5.0000"}}},
    {"FeedIsNeverMultiplied",
     {"F100"},
     {"G01 X100. F100\n"},
     {{L"G01[mm]", L"100.0000"}, {L"G01[秒]", L"60"}}},
    {"LowercaseExponent", {"X1.5e2"}, {"G01 X1.5e2\n"}, {{L"G01[X]", L"150.0000"}}},
    {"UppercaseEBeginsAWord",
     {"X1.5E2"},
     {"G01 X1.5E2\n", "G01 X1.5\n"},
     {{L"G01[X]", L"1.5000"}}},
    {"ExponentWithoutAPoint", {"X1e2"}, {"G01 X1e2\n"}, {{L"G01[X]", L"0.1000"}}},

    // What is passed over. An arc written with R has its centre at the start point and radius 0:
    // it measures its travel along the plane's normal only.
    {"RArcMeasuresItsTravelAlongTheNormal",
     {"G02 X40. Y20. Z-5. R5. F100"},
     {"G02 X40. Y20. Z-5. R5. F100\n"},
     {{L"G02[mm]", L"5.0000"}, {L"G02[秒]", L"3"}}},
    {"RArcInThePlaneMeasuresNothingAndTheNextBlockStartsAtItsEnd",
     {"G02 X40. Y20. R5.", "R"},
     {"G02 X40. Y20. R5. F100\nG01 X50.\n"},
     {{L"G02[mm]", L"0.0000"}, {L"G02[秒]", L"0"}, {L"G01[mm]", L"10.0000"}}},
    // The sweep of this one crosses quarter turns, which write the centre +- 0 into the extents.
    {"RArcExtentsHoldTheCentre",
     {"G03 X40. Y20. R5."},
     {"G03 X40. Y20. R5.\n"},
     {{L"G03[x]", L"0.0000"}, {L"G03[X]", L"0.0000"}, {L"ﾄｰﾀﾙ[x]", L"0.0000"},
      {L"ﾄｰﾀﾙ[X]", L"0.0000"}}},
    {"BlockSkipIsRead", {"/G01 X10.", "/"}, {"/G01 X10.\n"}, {{L"G01[X]", L"10.0000"}}},
    {"BlankAfterTheLetterAbsolute",
     {"X 10.", "10."},
     {"G01 X5.\nX 10.\n"},
     {{L"G01[x]", L"0.0000"}, {L"G01[X]", L"5.0000"}, {L"G01[mm]", L"10.0000"}}},
    {"BlankAfterTheLetterIncremental",
     {"X 10.", "10."},
     {"G91 G01 X5.\nX 10.\n"},
     {{L"G01[X]", L"5.0000"}, {L"G01[mm]", L"5.0000"}}},
    {"LowercaseLettersReadNothing",
     {"g01 x10.", "G01x10."},
     {"g01 x10.\nX5.\n", "G01x10.\nX5.\n"},
     {{L"G01[X]", L"N/A"}, {L"G00[X]", L"5.0000"}}},
    {"CannedCycleIsOneMove",
     {"G81 X10. Y10. Z-5. R2."},
     {"G01 F100\nG81 X10. Y10. Z-5. R2.\n"},
     {{L"G01[X]", L"10.0000"}, {L"G01[Y]", L"10.0000"}, {L"G01[z]", L"-5.0000"},
      {L"G01[mm]", L"15.0000"}}},
    {"DwellIsAMove", {"G04 X1."}, {"G04 X1.\n"}, {{L"G00[X]", L"1.0000"}}},
    // Inch values are read as millimetres: the feed moves keep their time, the rapid move takes
    // that of 16000 mm at 16000 mm/min.
    {"InchProgramReadInMillimetres",
     {},
     {"G20\nG00 X16000.\nG01 X16100. F100\n"},
     {{L"G00[mm]", L"16000.0000"}, {L"G00[秒]", L"60"}, {L"G01[mm]", L"100.0000"},
      {L"G01[秒]", L"60"}}},
    {"OffsetsAreNotApplied",
     {"G92 X100."},
     {"G92 X100.\n", "G54 G43 H1 G41 D1 X100.\n"},
     {{L"G00[X]", L"100.0000"}}},
    // Under G01 the I of IF is a zero-length line and its F sets the feed rate to 0, for the
    // lines after it too; WHILE has an I but no F.
    {"IfUnderG01",
     {"IF", "IF [#1 GT 0] GOTO 10"},
     {"G01 X10. F100\nIF [#1 GT 0] GOTO 10\nX20.\n"},
     {{L"微小長さ直線", L"1"}, {L"微小送り速度", L"2"}, {L"360度円弧", L"0"},
      {L"過大角度円弧", L"0"}, {L"G01[mm]", L"20.0000"}, {L"G01[秒]", L"6"}}},
    {"WhileUnderG01",
     {"WHILE", "WHILE [#1 LT 10] DO 1"},
     {"G01 X10. F100\nWHILE [#1 LT 10] DO 1\nX20.\nEND 1\n"},
     {{L"微小長さ直線", L"1"}, {L"微小送り速度", L"0"}, {L"G01[秒]", L"12"}}},
    {"IfUnderG02",
     {},
     {"G02 X10. I5. F100\nIF [#1 GT 0] GOTO 10\n"},
     {{L"360度円弧", L"1"}, {L"過大角度円弧", L"1"}, {L"微小送り速度", L"1"},
      {L"微小長さ直線", L"0"}}},
    {"WhileUnderG03",
     {},
     {"G03 X10. I5. F100\nWHILE [#1 LT 10] DO 1\n"},
     {{L"360度円弧", L"1"}, {L"過大角度円弧", L"1"}, {L"微小送り速度", L"0"},
      {L"G03[mm]", L"15.7080"}}},
    {"SubprogramReadOnceWhereItIsWritten",
     {},
     {"G01 X10. F100\nM98 P1000\nM30\nO1000\nX20.\nM99\n"},
     {{L"G01[X]", L"20.0000"}, {L"G01[mm]", L"20.0000"}}},
    {"OtherLettersAreSkippedAndLinesAfterM30Read",
     {},
     {"G01 X10. F100 M03 S1000 T1\nM30\nN20 X20.\n"},
     {{L"G01[X]", L"20.0000"}, {L"G01[秒]", L"12"}}},
};

void PrintTo(const Example& example, std::ostream* os) { *os << example.name; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::char_traits<char>::length(entity), character);
        }
    }
    return text;
}

// The texts between the delimiters of every match of pattern in text (its first group).
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert(Unescaped((*it)[1].str()));
    return found;
}

std::set<std::string> PageExamples() {
    return Matches(ReadText(KV_SOURCE_DIR "/resources/help/nccode.html"),
                   std::regex("<code>([^<]*)</code>"));
}

// The code spans of the README's section "What Kavrel does not read".
std::set<std::string> ReadmeExamples() {
    const std::string readme = ReadText(KV_SOURCE_DIR "/README.md");
    const size_t start = readme.find("## What Kavrel does not read");
    const size_t end = readme.find("\n## ", start + 1);
    if (start == std::string::npos) return {};
    return Matches(readme.substr(start, end - start), std::regex("`([^`]+)`"));
}

TEST(DialectPage, EveryExampleIsARowAndEveryRowShowsAnExampleThere) {
    std::set<std::string> shown;
    for (const Example& example : kExamples)
        shown.insert(example.shows.begin(), example.shows.end());
    const std::set<std::string> page = PageExamples(), readme = ReadmeExamples();
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(readme.empty());
    for (const std::string& text : page) EXPECT_EQ(shown.count(text), 1u) << "page: " << text;
    for (const std::string& text : readme) EXPECT_EQ(shown.count(text), 1u) << "README: " << text;
    for (const std::string& text : shown)
        EXPECT_TRUE(page.count(text) || readme.count(text)) << "no longer there: " << text;
}

class DialectExample : public ::testing::TestWithParam<Example> {
protected:
    static void SetUpTestSuite() {
        std::setlocale(LC_ALL, "C.UTF-8");
        LoadPluginsFrom(kv::FromNativePath(KV_BUILD_DIR "/plugins"), s_plugins);
    }
    static void TearDownTestSuite() { FreePlugins(s_plugins); }

    static std::vector<PluginEntry> s_plugins;
};

std::vector<PluginEntry> DialectExample::s_plugins;

TEST_P(DialectExample, ReadsAsThePageSays) {
    ASSERT_EQ(s_plugins.size(), 5u) << "the checks are built into " KV_BUILD_DIR "/plugins";
    const std::vector<ColumnEntry> columns = kv::BuildColumnTable(s_plugins);
    AnalysisParams params;
    params.machiningStartPoint = {0.0f, 0.0f, 0.0f};
    params.pluginEntries = s_plugins;
    kvtest::TempFolder folder;
    for (const std::string& program : GetParam().programs) {
        SCOPED_TRACE(program);
        folder.Write("example.nc", program);
        AnalyzeItem item(folder.wpath(), L"example.nc", static_cast<int>(s_plugins.size()));
        AnalyzeFile(params, &item);
        ASSERT_EQ(item.status, kStatusAnalyzed);
        for (const auto& [title, expected] : GetParam().cells) {
            int t = 0;
            while (t < static_cast<int>(columns.size()) && columns[t].title != title) ++t;
            ASSERT_LT(t, static_cast<int>(columns.size())) << "no column";
            std::wstring text = kv::GetCellText(item, t, 1);
            text.erase(0, text.find_first_not_of(L' '));
            EXPECT_EQ(text, expected) << kv::ToNativePath(title);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Page, DialectExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
