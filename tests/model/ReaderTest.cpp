// Reading NC files into blocks: pieces and line ends, the modal state across lines, arcs, the
// continue check, failures, and bad input.
#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/NcReader.h"
#include "model/StopSignal.h"
#include "tests/support/ThreadReads.h"

namespace {

constexpr float kInc = 0.001f;
constexpr float kPiF = 3.1415927f;
constexpr float kHalfPiF = 1.5707964f;
constexpr float kTwoPiF = 6.2831855f;

// The product is formed in double and rounded to float once. The tests compare bits, so an
// expected value has to be computed in this order: 1234 becomes the float nearest to 1234 times
// the widened 0.001f.
float Scaled(double number) { return static_cast<float>(number * kInc); }

// Reads bytes with start point (0, 0, 0), rapid feed 16000, no tessellation.
int Read(const std::string& bytes, CKvNcCodePtrArray& program) {
    TempNcFile file(bytes);
    program.machiningStartPoint = {0, 0, 0};
    program.arcTolerance = 0;
    return ParseNcFile(file.path(), &program);
}

// Counts the entries of /proc/self/fd, which include . and .. and the descriptor that opendir
// itself holds. That surplus is the same on every call, so the number serves to compare two calls
// and is not a count by itself.
int OpenDescriptors() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++n;
        closedir(dir);
    }
    return n;
}

// --- blocks of small files -----------------------------------------------------------------------

struct Block {
    int kind;
    std::string text;
    uint32_t modal;
    uint32_t words;
    // Plain blocks expect 0 even where they hold an F word. A G00 line expects the rapid feed of
    // 16000 in place of its own F, except a line that begins motion without a G word: it still has
    // 0, and the next one gets 16000.
    float feed;
    NcPoint end;
};

struct ReadCase {
    const char* name;
    std::string bytes;
    int result;
    std::vector<Block> blocks;
};

// Filler for the lines around the piece limit of 259 bytes. The cases put the 7 characters of G01
// F1 and a blank in front: substr(7) then gives 258 characters, which fit with their line end,
// while substr(6) gives 259, so the line end is left for a second, empty block. It must be defined
// above the table, since both are initialised at run time in the order they stand.
const std::string k258(258, 'a');

// A piece ends at a line feed or after 259 bytes, and the modal state runs on across pieces. In
// Line300IsCutAfter259 the first block takes 7 + 252 characters and the second the other 41. At
// the seam, 254 blanks and X1234 fill one piece, and the 5 left over is a plain block. Words
// behind a CR that follows text are dropped, which is why X2. has feed 0 despite the F100 above
// it. The NUL case passes its length of 12, since a string built from the literal alone would stop
// at the NUL.
const ReadCase kReadCases[] = {
    {"EmptyFile", "", -1, {}},
    {"CtrlZFirst", "\x1aG01 X1.\n", -1, {}},
    {"OnlyLineEnd", "\n", 1, {{0, "", 0, 0, 0, {0, 0, 0}}}},
    {"LastLineWithoutEnd", "G01 X1. F100\nG01 X2.", 1,
     {{1, "G01 X1. F100", MODAL_G01, WORD_X | WORD_F, 100, {1, 0, 0}},
      {1, "G01 X2.", MODAL_G01, WORD_X, 100, {2, 0, 0}}}},
    {"CrLf", "G01 X1. F100\r\n\r\nG01 X2.\r\n", 1,
     {{1, "G01 X1. F100", MODAL_G01, WORD_X | WORD_F, 100, {1, 0, 0}},
      {0, "", MODAL_G01, 0, 0, {1, 0, 0}},
      {1, "G01 X2.", MODAL_G01, WORD_X, 100, {2, 0, 0}}}},
    {"BareCrKeepsTextInFrontOfFirstCr", "G01 X1. F100\rG01 X2.\rG01 X3.\r", 1,
     {{1, "G01 X1. F100", MODAL_G01, WORD_X | WORD_F, 100, {1, 0, 0}}}},
    {"CrInsideLineEndsBlock", "G01 X1.\rY5. F100\nX2.\n", 1,
     {{1, "G01 X1.", MODAL_G01, WORD_X, 0, {1, 0, 0}},
      {1, "X2.", MODAL_G01, WORD_X, 0, {2, 0, 0}}}},
    {"CrInFrontStaysInText", "G01 F100\n\r\rX1.\n", 1,
     {{0, "G01 F100", MODAL_G01, WORD_F, 0, {0, 0, 0}},
      {1, "\r\rX1.", MODAL_G01, WORD_X, 100, {1, 0, 0}}}},
    {"CtrlZEndsFile", "G01 X1.\n\x1aG01 X2.\n", 1, {{1, "G01 X1.", MODAL_G01, WORD_X, 0, {1, 0, 0}}}},
    {"NulEndsTextAndWords", std::string("G01 X1.\0Y5.\n", 12), 1,
     {{1, "G01 X1.", MODAL_G01, WORD_X, 0, {1, 0, 0}}}},
    {"ImplicitG00", "X10. Y10.\nX20.\nG01 X30. F100\n", 1,
     {{1, "X10. Y10.", MODAL_G00, WORD_X | WORD_Y, 0, {10, 10, 0}},
      {1, "X20.", MODAL_G00, WORD_X, 16000, {20, 10, 0}},
      {1, "G01 X30. F100", MODAL_G01, WORD_X | WORD_F, 100, {30, 10, 0}}}},
    {"ImplicitG00TextIsTheToken", "\rX1.\n", 1, {{1, "X1.", MODAL_G00, WORD_X, 0, {1, 0, 0}}}},
    {"RapidLineTakesRapidFeed", "G00 X10. F500\nG01 X20.\n", 1,
     {{1, "G00 X10. F500", MODAL_G00, WORD_X | WORD_F, 16000, {10, 0, 0}},
      {1, "G01 X20.", MODAL_G01, WORD_X, 500, {20, 0, 0}}}},
    {"FeedAloneIsPlain", "F500\n", 1, {{0, "F500", 0, WORD_F, 0, {0, 0, 0}}}},
    {"CommentAndBlankLines", "(ROUGHING)\n   \n", 1,
     {{0, "(ROUGHING)", 0, 0, 0, {0, 0, 0}}, {0, "   ", 0, 0, 0, {0, 0, 0}}}},
    {"Line258IsOneBlock", "G01 F1 " + k258.substr(7) + "\n", 1,
     {{0, "G01 F1 " + k258.substr(7), MODAL_G01, WORD_F, 0, {0, 0, 0}}}},
    {"Line259IsTwoBlocks", "G01 F1 " + k258.substr(6) + "\n", 1,
     {{0, "G01 F1 " + k258.substr(6), MODAL_G01, WORD_F, 0, {0, 0, 0}},
      {0, "", MODAL_G01, 0, 0, {0, 0, 0}}}},
    {"Line300IsCutAfter259", "G01 F1 " + std::string(293, 'b') + "\r\n", 1,
     {{0, "G01 F1 " + std::string(252, 'b'), MODAL_G01, WORD_F, 0, {0, 0, 0}},
      {0, std::string(41, 'b'), MODAL_G01, 0, 0, {0, 0, 0}}}},
    {"WordCutAtTheSeamReadsAsTwo", "G01 F100\n" + std::string(254, ' ') + "X12345\n", 1,
     {{0, "G01 F100", MODAL_G01, WORD_F, 0, {0, 0, 0}},
      {1, std::string(254, ' ') + "X1234", MODAL_G01, WORD_X, 100, {Scaled(1234), 0, 0}},
      {0, "5", MODAL_G01, 0, 0, {Scaled(1234), 0, 0}}}},
};

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, Blocks) {
    const ReadCase& c = GetParam();
    CKvNcCodePtrArray program;
    ASSERT_EQ(Read(c.bytes, program), c.result);
    ASSERT_EQ(program.size(), c.blocks.size());
    for (size_t i = 0; i < program.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const CKvNcCode& b = *program[i];
        const Block& e = c.blocks[i];
        EXPECT_EQ(b.GetType(), e.kind);
        EXPECT_EQ(std::string(b.text), e.text);
        EXPECT_EQ(b.modalFlags, e.modal);
        EXPECT_EQ(b.wordFlags, e.words);
        EXPECT_EQ(b.feedrate, e.feed);
        EXPECT_EQ(FloatBits(b.endPoint.x), FloatBits(e.end.x));
        EXPECT_EQ(FloatBits(b.endPoint.y), FloatBits(e.end.y));
        EXPECT_EQ(FloatBits(b.endPoint.z), FloatBits(e.end.z));
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, ReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- where the reader cuts a line --------------------------------------------------------------

struct CutCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<size_t, unsigned>> cuts;  // block, edges
};

const std::string k259(259, ' ');
constexpr unsigned kAtStart = kv::kTextCutAtStart;
constexpr unsigned kAtEnd = kv::kTextCutAtEnd;

const CutCase kCutCases[] = {
    {"ShortLinesAreNotCut", "G01 X1. F100\nX2.", {}},
    {"FullPieceFollowedByItsLfIsNotCut", k259 + "\nX1.\n", {}},
    {"FullPieceFollowedByCrLfIsNotCut", k259 + "\r\nX1.\n", {}},
    {"FullPieceAtTheFileEndIsNotCut", k259, {}},
    {"FullPieceBeforeCtrlZIsNotCut", k259 + "\x1aX1.\n", {}},
    {"LongLineIsCutBetweenItsPieces", k259 + "X1.\nX2.\n", {{0, kAtEnd}, {1, kAtStart}}},
    {"MiddlePieceIsCutAtBothEdges", k259 + k259 + "X1.\n",
     {{0, kAtEnd}, {1, kAtStart | kAtEnd}, {2, kAtStart}}},
    {"LoneCrAfterAFullPieceContinuesTheLine", "G01 F100\n" + k259 + "\rX1.\n",
     {{1, kAtEnd}, {2, kAtStart}}},
    // Before any motion mode the text is the word alone, which starts after the CR, not at the cut.
    {"TokenAloneAfterACrIsNotAtTheCut", k259 + "\rX1.\n", {{0, kAtEnd}}},
    {"CrInAFullPieceEndsItsTextBeforeTheCut",
     std::string(100, ' ') + "\r" + std::string(158, ' ') + "X1.\n", {{1, kAtStart}}},
    {"NulInAFullPieceEndsItsTextBeforeTheCut",
     std::string(100, ' ') + std::string(1, '\0') + std::string(158, ' ') + "X1.\n",
     {{1, kAtStart}}},
};

class CutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutTest, MarksTheBlocksAtACut) {
    TempNcFile file(GetParam().bytes);
    CKvNcCodePtrArray program;
    std::vector<NcTextCut> cuts = {{7, kAtEnd}};
    ASSERT_EQ(ParseNcFile(file.path(), &program, &cuts), 1);
    std::vector<std::pair<size_t, unsigned>> marked;
    for (const NcTextCut& cut : cuts) marked.emplace_back(cut.block, cut.edges);
    EXPECT_EQ(marked, GetParam().cuts);
    for (size_t i = 0; i < program.size(); ++i) {
        unsigned expected = kv::kTextWhole;
        for (const auto& cut : GetParam().cuts)
            if (cut.first == i) expected = cut.second;
        EXPECT_EQ(NcTextCutOf(cuts, i), expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, CutTest, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderTest, FailedReadMarksNoCut) {
    CKvNcCodePtrArray program;
    std::vector<NcTextCut> cuts = {{0, kAtEnd}};
    EXPECT_EQ(ParseNcFile("/nonexistent/file.nc", &program, &cuts), -1);
    EXPECT_TRUE(cuts.empty());
    cuts = {{0, kAtEnd}};
    EXPECT_EQ(ParseNcFile(TempNcFile("").path(), &program, &cuts), -1);
    EXPECT_TRUE(cuts.empty());
}

TEST(ReaderTest, LineEndsReadTheSame) {
    const std::string lines[] = {"G90 G00 X0. Y0. Z5.", "G01 Z-1. F200", "G02 X10. I5.",
                                 "(DONE)", "", "M30"};
    std::string lf, crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    CKvNcCodePtrArray a, b;
    ASSERT_EQ(Read(lf, a), 1);
    ASSERT_EQ(Read(crlf, b), 1);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_STREQ(a[i]->text, b[i]->text);
        EXPECT_EQ(a[i]->GetType(), b[i]->GetType());
        EXPECT_EQ(a[i]->endPoint.x, b[i]->endPoint.x);
    }
}

// --- arcs ------------------------------------------------------------------------------------------

struct ArcCase {
    const char* name;
    const char* line;
    NcPoint center;
    float radius;
    // Measured from the second axis of the plane towards the first, as atan2(first, second) of the
    // point seen from the centre. For I5. the start lies at (-5, 0), giving -pi/2; for J5. it lies
    // at (0, -5), giving pi.
    float startAngle;
    // Positive for G02, negative for G03. From -pi/2 to an end at +pi/2 is pi clockwise or -pi the
    // other way; an end equal to the start counts as a full turn, not as 0.
    float sweep;
};

// K4. lies off the G17 plane but enters the radius: sqrt(9 + 16) = 5. With R alone there is no
// offset, so the centre is the start itself, radius and start angle are 0, and the end at (10, 0)
// gives the sweep of pi/2.
const ArcCase kArcCases[] = {
    {"HalfTurnClockwise", "G02 X10. Y0. I5.", {5, 0, 0}, 5, -kHalfPiF, kPiF},
    {"HalfTurnCounterClockwise", "G03 X10. Y0. I5.", {5, 0, 0}, 5, -kHalfPiF, -kPiF},
    {"FullCircleClockwise", "G02 I5.", {5, 0, 0}, 5, -kHalfPiF, kTwoPiF},
    {"FullCircleCounterClockwise", "G03 J5.", {0, 5, 0}, 5, kPiF, -kTwoPiF},
    {"RadiusIncludesTheNormalOffset", "G17 G02 X0. Y0. I3. K4.", {3, 0, 4}, 5, -kHalfPiF, kTwoPiF},
    {"RWordIsIgnored", "G02 X10. R5.", {0, 0, 0}, 0, 0, kHalfPiF},
};

class ArcReadTest : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcReadTest, Arc) {
    const ArcCase& c = GetParam();
    CKvNcCodePtrArray program;
    ASSERT_EQ(Read(std::string(c.line) + "\n", program), 1);
    ASSERT_EQ(program.size(), 1u);
    const auto* arc = dynamic_cast<const CKvNcCodeArc*>(program[0]);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->center.x, c.center.x);
    EXPECT_EQ(arc->center.y, c.center.y);
    EXPECT_EQ(arc->center.z, c.center.z);
    EXPECT_EQ(FloatBits(arc->radius), FloatBits(c.radius));
    EXPECT_EQ(FloatBits(arc->startAngle), FloatBits(c.startAngle));
    EXPECT_EQ(FloatBits(arc->sweepAngle), FloatBits(c.sweep));
    // Read sets the tolerance to 0, which leaves an arc without points.
    EXPECT_TRUE(arc->points.empty());
}

INSTANTIATE_TEST_SUITE_P(Reader, ArcReadTest, testing::ValuesIn(kArcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderTest, ArcsAreTessellatedWithTheProgramTolerance) {
    TempNcFile file("G02 X10. Y0. I5. F100\n");
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, 0, 0};
    program.arcTolerance = 0.5f;
    ASSERT_EQ(ParseNcFile(file.path(), &program), 1);
    const auto* arc = dynamic_cast<const CKvNcCodeArc*>(program[0]);
    ASSERT_NE(arc, nullptr);
    ASSERT_FALSE(arc->points.empty());
    // The last point must be the programmed end exactly, with no rounding left from centre, radius
    // and angle.
    EXPECT_EQ(arc->points.back().x, 10.0f);
}

// The centre of an arc whose start and offset are both NaN takes the start's NaN (the start is
// the first operand of the sum), whatever order the compiler adds in. The offset's NaN is made by
// a value without a point times an infinite increment.
TEST(ReaderTest, ArcCentreOfTwoNansTakesTheStarts) {
    // A quiet NaN with a payload of its own, so that its bits can be told from those of a NaN made
    // by arithmetic.
    const uint32_t startBits = 0x7FD12340u;
    float startY;
    std::memcpy(&startY, &startBits, sizeof startY);
    // Neither value has a point, so both are multiplied by the increment: J0 gives 0 times
    // infinity, a NaN, and X1 gives infinity.
    TempNcFile file("G02 X1. J0\n");
    CKvNcCodePtrArray program;
    program.machiningStartPoint = {0, startY, 0};
    program.arcTolerance = 0;
    program.leastInputIncrement = INFINITY;
    ASSERT_EQ(ParseNcFile(file.path(), &program), 1);
    ASSERT_EQ(program.size(), 1u);
    const auto* arc = dynamic_cast<const CKvNcCodeArc*>(program[0]);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(FloatBits(arc->center.y), startBits);
    EXPECT_TRUE(std::isnan(arc->radius));
    EXPECT_NE(FloatBits(arc->radius), startBits);
}

// A program of many arcs has their angles resolved by several threads (three, on any machine):
// every arc must come out as the same line read alone from the same start.
TEST(ReaderTest, ArcsOfALargeProgramAsEachReadAlone) {
    // Stays in force to the end of the test and is taken back by the destructor, also when an
    // assertion leaves early.
    const ForcedPassThreads threads(3);
    std::mt19937 random(99);
    std::uniform_int_distribution<int> value(-50000, 50000);
    // to_string writes six decimals with a point, so 12345 becomes 12.345000 and is read in units,
    // not in increments.
    auto number = [&] { return std::to_string(value(random) / 1000.0); };
    // Plane word, then its first and second axis and the offset letters that belong to them. The
    // G18 row runs Z before X.
    static const char* const planes[][5] = {{"G17", "X", "Y", "I", "J"},
                                            {"G18", "Z", "X", "K", "I"},
                                            {"G19", "Y", "Z", "J", "K"}};
    std::vector<std::string> lines;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        const char* const* p = planes[random() % 3];
        // Every line names its plane, its direction and its feed, so what it needs from the lines
        // before is the position. That is what lets a line be read alone below.
        std::string line = std::string(p[0]) + (random() % 2 ? " G02 " : " G03 ") + p[1] +
                           number() + " " + p[2] + number() + " " + p[3] + number() + " " + p[4] +
                           number() + " F100";
        // Now and then a full circle: the end in the plane is the start.
        if (i % 50 == 0) line = std::string(p[0]) + " G02 " + p[3] + number() + " F100";
        bytes += line + "\n";
        lines.push_back(line + "\n");
    }
    CKvNcCodePtrArray program;
    program.arcTolerance = 0.5f;
    {
        TempNcFile file(bytes);
        ASSERT_EQ(ParseNcFile(file.path(), &program), 1);
    }
    ASSERT_EQ(program.size(), lines.size());
    NcPoint start = program.machiningStartPoint;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        CKvNcCodePtrArray alone;
        // The position reached so far stands in for the lines before this one. The tolerance must
        // match as well, or the points would differ.
        alone.machiningStartPoint = start;
        alone.arcTolerance = 0.5f;
        TempNcFile file(lines[i]);
        ASSERT_EQ(ParseNcFile(file.path(), &alone), 1);
        const auto* a = dynamic_cast<const CKvNcCodeArc*>(program[i]);
        const auto* b = dynamic_cast<const CKvNcCodeArc*>(alone[0]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(FloatBits(a->startAngle), FloatBits(b->startAngle));
        EXPECT_EQ(FloatBits(a->sweepAngle), FloatBits(b->sweepAngle));
        ASSERT_EQ(a->points.size(), b->points.size());
        for (size_t k = 0; k < a->points.size(); ++k) EXPECT_EQ(a->points[k].x, b->points[k].x);
        if (HasFailure()) break;
        start = program[i]->endPoint;
    }
}

// G91 holds on into the second line: X is 5 + 1 = 6, then Y is 6 + 1 = 7, while Z stays at the
// start's 7. The G00 line takes 1234 from the program, and the size of 2 shows that the old block
// is gone.
TEST(ReaderTest, StartsFromTheProgramSettingsAndEmptiesItFirst) {
    TempNcFile file("G91 G01 X1. F100\nG00 Y1.\n");
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCode("old", 0, 0, 0, {0, 0, 0}));
    program.machiningStartPoint = {5, 6, 7};
    program.rapidFeedrate = 1234;
    ASSERT_EQ(ParseNcFile(file.path(), &program), 1);
    ASSERT_EQ(program.size(), 2u);
    EXPECT_EQ(program[0]->endPoint.x, 6);
    EXPECT_EQ(program[1]->endPoint.y, 7);
    EXPECT_EQ(program[1]->endPoint.z, 7);
    EXPECT_EQ(program[1]->feedrate, 1234);
}

// --- failures and the continue check ---------------------------------------------------------------

TEST(ReaderTest, FailuresLeaveTheProgramEmptyAndNoFileOpen) {
    const int before = OpenDescriptors();
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCode("old", 0, 0, 0, {0, 0, 0}));
    EXPECT_EQ(ParseNcFile(nullptr, &program), -1);
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(ParseNcFile("/nonexistent/file.nc", &program), -1);
    EXPECT_EQ(ParseNcFile("/tmp", &program), -1);
    EXPECT_EQ(Read("", program), -1);
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(ReadNcProgram(nullptr, &program), -1);
    TempNcFile file("G01 X1.\n");
    EXPECT_EQ(ParseNcFile(file.path(), nullptr), -1);
    EXPECT_EQ(ParseNcFile(file.path(), &program), 1);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ReaderTest, ReadNcProgramLeavesTheFileOpen) {
    TempNcFile file("G01 X1.\nG01 X2.\n");
    kv::TextFileReader reader;
    ASSERT_TRUE(reader.Open(file.path()));
    CKvNcCodePtrArray program;
    // The caller keeps the reader: it is opened here and stays open after the read, unlike the
    // file that ParseNcFile opens by path.
    EXPECT_EQ(ReadNcProgram(&reader, &program), 1);
    EXPECT_EQ(program.size(), 2u);
    EXPECT_TRUE(reader.IsOpen());
}

class StopTest : public testing::Test {
protected:
    // The event is a global of the process. Left set, it would make the reads of later tests
    // return 0, and TearDown runs even when an assertion has left the test.
    void TearDown() override { g_stopEvent.reset(); }
};

// No event, or one that is not set, means go on (1). A set event means stop (0) and still does on
// the second call, as a manual-reset event falls back only through Reset. The numbers passed in,
// even a negative one, do not change the answer.
TEST_F(StopTest, ContinueCallbackFollowsTheStopEvent) {
    g_stopEvent.reset();
    EXPECT_EQ(ContinueCallback(0, 0), 1);
    g_stopEvent = std::make_shared<kv::ManualResetEvent>();
    EXPECT_EQ(ContinueCallback(0, 10), 1);
    g_stopEvent->Set();
    EXPECT_EQ(ContinueCallback(0, 10), 0);
    EXPECT_EQ(ContinueCallback(-5, 7), 0);
    g_stopEvent->Reset();
    EXPECT_EQ(ContinueCallback(3, 10), 1);
}

TEST_F(StopTest, StopBeforeTheFirstLine) {
    const int before = OpenDescriptors();
    g_stopEvent = std::make_shared<kv::ManualResetEvent>(true);
    CKvNcCodePtrArray program;
    EXPECT_EQ(Read("G01 X1.\nG01 X2.\n", program), 0);
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(OpenDescriptors(), before);
}

// The count of the lines before the reading stops too: a stop reads no more than the reader's
// buffer of the file.
TEST_F(StopTest, StopBeforeTheCountLeavesTheFileUnread) {
    std::string bytes;
    // About 1.5 MB, far above the 65536 bytes allowed below, so a read of the whole file could not
    // pass.
    for (int i = 0; i < 100000; ++i) bytes += "G01 X" + std::to_string(i % 1000) + ". F100\n";
    TempNcFile file(bytes);
    g_stopEvent = std::make_shared<kv::ManualResetEvent>(true);
    kv::TextFileReader reader;
    ASSERT_TRUE(reader.Open(file.path()));
    CKvNcCodePtrArray program;
    // Taken after Open, so that what opening reads is not counted. The counter belongs to the
    // calling thread, so ReadNcProgram has to run on this one.
    const long long before = kvtest::BytesReadByThisThread();
    EXPECT_EQ(ReadNcProgram(&reader, &program), 0);
    const long long read = kvtest::BytesReadByThisThread() - before;
    EXPECT_TRUE(program.empty());
    ASSERT_GE(before, 0) << "no read count for this thread";
    EXPECT_LE(read, 65536) << "of " << bytes.size() << " bytes";
}

TEST_F(StopTest, StopWhileReading) {
    std::string bytes;
    for (int i = 0; i < 500000; ++i) bytes += "G01 X" + std::to_string(i % 1000) + ". F100\n";
    TempNcFile file(bytes);
    g_stopEvent = std::make_shared<kv::ManualResetEvent>();
    const int before = OpenDescriptors();
    CKvNcCodePtrArray program;
    int result = 99;
    std::thread reader([&] {
        // The stop signal is per process but is read on the worker: hand it over as the worker
        // does at the start of its run.
        result = ParseNcFile(file.path(), &program);
    });
    // Set without waiting for the worker to begin. The test holds either way: a stop before the
    // first line also gives 0 and an empty program.
    g_stopEvent->Set();
    // Nothing locks result and program, so they may be looked at only after the join.
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(OpenDescriptors(), before);
}

// --- bad input -------------------------------------------------------------------------------------

// Every block's text is a copy of at most 259 bytes, never null.
void ExpectSoundBlocks(const CKvNcCodePtrArray& program) {
    for (const CKvNcCode* block : program) {
        // An ASSERT here leaves this helper, not the test that calls it, so the caller goes on
        // with its own checks.
        ASSERT_NE(block, nullptr);
        ASSERT_NE(block->text, nullptr);
        ASSERT_LE(std::strlen(block->text), 259u);
    }
}

struct FixtureCase {
    const char* file;
    size_t blocks;
    int motionBlocks;  // lines and arcs
};

// The fixtures' first lines say what each one shows.
const FixtureCase kFixtureCases[] = {
    {"nul_bytes.nc", 5, 3},
    {"high_bytes.nc", 5, 3},
    {"long_word.nc", 7, 2},
    {"odd_numbers.nc", 10, 9},
    {"degenerate_arcs.nc", 7, 6},
    {"control_bytes.nc", 5, 3},
};

class BadInputTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(BadInputTest, ReadsAsTheGrammarSays) {
    const FixtureCase& c = GetParam();
    CKvNcCodePtrArray program;
    const std::string path = std::string(KV_MODEL_FIXTURE_DIR) + "/" + c.file;
    ASSERT_EQ(ParseNcFile(path.c_str(), &program), 1);
    ExpectSoundBlocks(program);
    EXPECT_EQ(program.size(), c.blocks);
    int motion = 0;
    for (const CKvNcCode* block : program) motion += block->GetType() != NCTYPE_PLAIN;
    EXPECT_EQ(motion, c.motionBlocks);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadInputTest, testing::ValuesIn(kFixtureCases),
                         [](const auto& info) {
                             // A test name may hold letters, digits and underscores, so the part
                             // from the point on is cut off.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(BadInputTest, TenMegabyteLineGivesOneBlockPer259Bytes) {
    std::string line = "G01 X1. F100 ";
    line += std::string(10 * 1024 * 1024 - line.size(), '7');
    CKvNcCodePtrArray program;
    ASSERT_EQ(Read(line + "\n", program), 1);
    // 10485760 = 40485 * 259 + 145, so 40485 full pieces and a last one of 145 bytes make 40486
    // blocks. The + 1 would hold for an exact multiple too, since the line end then forms a block
    // of its own.
    EXPECT_EQ(program.size(), line.size() / 259 + 1);
    ExpectSoundBlocks(program);
    EXPECT_EQ(program[0]->GetType(), NCTYPE_LINE);
}

TEST(BadInputTest, RandomBytesReadWithoutHarm) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // Must run over the 12 characters of common, from 0 to 11.
    std::uniform_int_distribution<int> letter(0, 11);
    const char* common = "GXYZIJKF.-\n ";
    for (int round = 0; round < 50; ++round) {
        std::string bytes(20000, '\0');
        // Odd rounds take any byte value; even rounds draw from characters of the grammar, which
        // gives far more word starts, line ends and signs than plain noise would.
        for (char& b : bytes) b = static_cast<char>(round % 2 ? byte(random) : common[letter(random)]);
        CKvNcCodePtrArray program;
        const int result = Read(bytes, program);
        if (result == -1) {
            // Only a Ctrl-Z in front of every other byte leaves nothing to read.
            EXPECT_EQ(bytes[0], '\x1a');
            continue;
        }
        ASSERT_EQ(result, 1);
        ExpectSoundBlocks(program);
    }
}

}  // namespace
