#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/AnalyzeFile.h"
#include "model/StopSignal.h"
#include "platform/Encoding.h"
#include "tests/analysis/AnalysisTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThreadReads.h"

namespace {

using kvtest::TempFolder;

// Lines are numbered from 1, and suffix receives that same number. With a suffix of " (A)" for 12,
// the twelfth line is "N12 G01 X12. F100 (A)" and its index in the program is 11.
std::string Numbered(int lines, const std::function<std::string(int)>& suffix) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "N" + std::to_string(i) + " G01 X" + std::to_string(i) + ". F100" + suffix(i) + "\n";
    }
    return text;
}

// Must build the same text as Numbered, but without the line end, because the detail text puts its
// own CR LF after each line. Change the two together.
std::string LineText(int i, const std::string& suffix = "") {
    return "N" + std::to_string(i) + " G01 X" + std::to_string(i) + ". F100" + suffix;
}

class AnalyzeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        params.machiningStartPoint = {0.0f, 0.0f, 0.0f};
    }
    // Only loaded is freed. The entries in params are copies that share the same modules, so they
    // must not be used or freed after this.
    void TearDown() override { FreePlugins(loaded); }

    // Appends the test plug-ins to the worker's list in the order given.
    void UsePlugins(std::initializer_list<const char*> names) {
        // Each plug-in gets a folder of its own, so one LoadPluginsFrom call finds one library and
        // appends it. The list then follows the order of names here and not the order of file
        // names, and hits[0] belongs to the first name given.
        for (const char* name : names) {
            const std::string sub = folder.Folder("plugins_" + std::to_string(loaded.size()));
            kvtest::CopyTestPlugin(name, sub);
            const size_t before = loaded.size();
            LoadPluginsFrom(std::wstring(sub.begin(), sub.end()), loaded);
            // A failed assertion returns from this helper alone. The test goes on, with
            // params.pluginEntries still as it was before the call.
            ASSERT_EQ(loaded.size(), before + 1) << name;
        }
        params.pluginEntries = loaded;
    }

    // With lists left at -1 the record gets one hit list per entry in params, so UsePlugins has to
    // run first. A test passes its own number to make a record that does not fit the plug-ins.
    AnalyzeItem Item(const std::string& fileName, int lists = -1) const {
        // The name is widened byte by byte, which is right for ASCII names only.
        return AnalyzeItem(folder.wpath(), std::wstring(fileName.begin(), fileName.end()),
                           lists < 0 ? static_cast<int>(params.pluginEntries.size()) : lists);
    }

    TempFolder folder;
    AnalysisParams params;
    std::vector<PluginEntry> loaded;
};

// ---- the outcome of every kind of file -----------------------------------------------------

struct FileCase {
    const char* name;
    // Makes the file in the folder (or not) and returns its name.
    std::function<std::string(const TempFolder&)> make;
    const wchar_t* status;
    // AnalyzeFile gives 1 for a finished row, even when the file is missing or binary, and -1 when
    // the text does not parse. A stop gives 0, which the tests further down cover.
    int result;
};

// The binary cases depend on two-byte units that start at even offsets. "AB\0\0" has a second unit
// of 0 and counts as binary, while "A\0B\0" has the units 0x41 and 0x42 and is text. In the case
// with 8, the first line fills bytes 0 to 7, so the bytes 08 00 form one unit. A tab unit, 9, is
// still text, and a last byte without a partner is not tested.
const FileCase kFileCases[] = {
    {"Missing", [](const TempFolder&) { return std::string("gone.nc"); }, L"ファイルなし", 1},
    {"VanishedAfterListing",
     [](const TempFolder& f) {
         // The file is made and removed again before its name is returned, so the analysis gets a
         // name that existed a moment ago.
         std::remove(f.Write("vanish.nc", "G00 X1.\n").c_str());
         return std::string("vanish.nc");
     },
     L"ファイルなし", 1},
    {"Folder",
     [](const TempFolder& f) {
         f.Folder("dir.nc");
         return std::string("dir.nc");
     },
     L"エラー", 1},
    {"Pipe",
     [](const TempFolder& f) {
         ::mkfifo(f.Path("pipe.nc").c_str(), 0600);
         // Nobody writes to this pipe, so a plain blocking open for reading would wait forever.
         // The expected error status therefore also shows that the analysis does not hang here.
         return std::string("pipe.nc");
     },
     L"エラー", 1},
    {"ZeroUnitIsBinary", [](const TempFolder& f) { f.Write("b.nc", std::string("AB\0\0", 4)); return std::string("b.nc"); },
     L"バイナリファイル", 1},
    {"UnitOf8IsBinary",
     [](const TempFolder& f) { f.Write("b.nc", std::string("G00 X1.\n\x08\0rest", 14)); return std::string("b.nc"); },
     L"バイナリファイル", 1},
    {"LastOddByteIsNoUnit",
     [](const TempFolder& f) { f.Write("t.nc", std::string("G0\x01", 3)); return std::string("t.nc"); },
     L"解析済み", 1},
    {"LastOddZeroByteIsNoUnit",
     [](const TempFolder& f) { f.Write("t.nc", std::string("G00 X1.\n\0", 9)); return std::string("t.nc"); },
     L"解析済み", 1},
    {"LastOddByteAfterAFullReadIsNoUnit",
     [](const TempFolder& f) {
         // The 65536 line ends form 32768 whole units, which leaves the zero byte alone at offset
         // 65536. It must not be paired with a byte left over from earlier data.
         f.Write("t.nc", std::string(65536, '\n') + std::string(1, '\0'));
         return std::string("t.nc");
     },
     L"解析済み", 1},
    {"ZeroAtOddOffsetIsNotBinary",
     [](const TempFolder& f) { f.Write("t.nc", std::string("A\0B\0", 4)); return std::string("t.nc"); },
     L"解析済み", 1},
    {"TabUnitIsNotBinary",
     [](const TempFolder& f) { f.Write("t.nc", std::string("\t\0G01 X1.\n", 10)); return std::string("t.nc"); },
     L"解析済み", 1},
    {"EmptyFileFailsToParse", [](const TempFolder& f) { f.Write("e.nc", ""); return std::string("e.nc"); },
     L"解析失敗", -1},
    {"CtrlZFirstFailsToParse",
     [](const TempFolder& f) { f.Write("z.nc", "\x1aG00 X1.\n"); return std::string("z.nc"); },
     L"解析失敗", -1},
    {"Good", [](const TempFolder& f) { f.Write("g.nc", "G00 X1. Y2.\nG01 Z-1. F200\n"); return std::string("g.nc"); },
     L"解析済み", 1},
};

class FileKinds : public AnalyzeFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileKinds, EndWithTheirStatusAndResult) {
    const FileCase& c = GetParam();
    UsePlugins({"FlagShort"});
    AnalyzeItem item = Item(c.make(folder));
    EXPECT_EQ(AnalyzeFile(params, &item), c.result);
    EXPECT_EQ(item.status, std::wstring(c.status));
    // A file that was not analysed must leave the rest of the record as it was made: zero figures,
    // no detail and the one empty list for FlagShort.
    if (item.status != kStatusAnalyzed) {
        for (float f : kvtest::FiguresOf(item)) EXPECT_EQ(f, 0.0f);
        ASSERT_EQ(item.hits.size(), 1u);
        EXPECT_TRUE(item.hits[0].empty());
        EXPECT_TRUE(item.detail.empty());
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AnalyzeFile, FileKinds, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyzeFileTest, UnreadableFileIsAnError) {
    // File permissions do not stop root from reading, so the chmod below would have no effect.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = folder.Write("locked.nc", "G00 X1.\n");
    ::chmod(path.c_str(), 0);
    AnalyzeItem item = Item("locked.nc");
    EXPECT_EQ(AnalyzeFile(params, &item), 1);
    EXPECT_EQ(item.status, std::wstring(kStatusError));
}

// ---- checks and the detail text ------------------------------------------------------------

TEST_F(AnalyzeFileTest, DetailTextHasOneSectionPerPluginWithHits) {
    UsePlugins({"FlagShort", "FlagCircle"});
    auto mark = [](int i) { return i == 12 || i == 40 ? std::string(" (A)") : i == 7 ? std::string(" (B)") : std::string(); };
    folder.Write("detail.nc", Numbered(45, mark));
    AnalyzeItem item = Item("detail.nc");
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    EXPECT_EQ(item.status, std::wstring(kStatusAnalyzed));
    EXPECT_EQ(item.hits[0], (std::vector<uint32_t>{11, 39}));
    EXPECT_EQ(item.hits[1], (std::vector<uint32_t>{6}));
    const std::string l12 = LineText(12, " (A)"), l40 = LineText(40, " (A)"), l7 = LineText(7, " (B)");
    const std::wstring expected =
        L"--微小長さ直線 | 基準値名 : 微小長さ =    0.0010--\r\n"
        L"00012 | " + std::wstring(l12.begin(), l12.end()) + L"\r\n"
        L"00040 | " + std::wstring(l40.begin(), l40.end()) + L"\r\n"
        L"--360度円弧--\r\n"
        L"00007 | " + std::wstring(l7.begin(), l7.end()) + L"\r\n";
    EXPECT_EQ(kv::Utf8ToWide(item.detail), expected);
}

// Each block's text is one encoding, UTF-8 or CP932; only where the reader cut a long line may a
// UTF-8 character be cut in two, and each of its parts shows as U+FFFD.
TEST_F(AnalyzeFileTest, DetailTextsAreReadOneEncodingPerBlock) {
    UsePlugins({"FlagShort"});
    const std::string head = "G01 X1. F100 (A)";
    const std::string cutLine = head + std::string(257 - head.size(), ' ');
    const std::string fullLine = "(A)" + std::string(254, ' ');
    folder.Write("t.nc",
                 cutLine + "\xE5\x8A\xA0\xE5\xB7\xA5(A)\n"  // 加工, cut after two bytes of 加
                 "G00 X0. ;\xC3\xBD\xC4 (A)\n"             // ﾃｽﾄ in CP932
                 "(\xC3\xBD (A) \x89\xC1)\n"               // ﾃｽ (valid UTF-8 alone) and 加 in CP932
                 + fullLine + "\xE5\x8A\n");               // 259 bytes and its LF: not cut, CP932
    AnalyzeItem item = Item("t.nc");
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    const std::wstring expected =
        L"--微小長さ直線 | 基準値名 : 微小長さ =    0.0010--\r\n"
        L"00001 | " + std::wstring(cutLine.begin(), cutLine.end()) + L"\uFFFD\r\n"
        L"00002 | \uFFFD工(A)\r\n"
        L"00003 | G00 X0. ;ﾃｽﾄ (A)\r\n"
        L"00004 | (ﾃｽ (A) 加)\r\n"
        L"00005 | " + std::wstring(fullLine.begin(), fullLine.end()) + L"蜉\r\n";
    EXPECT_EQ(kv::Utf8ToWide(item.detail), expected);
}

TEST_F(AnalyzeFileTest, PluginWithoutHitsAddsNoSection) {
    UsePlugins({"FlagShort", "FlagCircle"});
    folder.Write("b.nc", "G01 X1. F100 (B)\nX2.\n");
    AnalyzeItem item = Item("b.nc");
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    EXPECT_TRUE(item.hits[0].empty());
    EXPECT_EQ(kv::Utf8ToWide(item.detail), L"--360度円弧--\r\n00001 | G01 X1. F100 (B)\r\n");

    folder.Write("none.nc", "G01 X1. F100\n");
    AnalyzeItem clean = Item("none.nc");
    ASSERT_EQ(AnalyzeFile(params, &clean), 1);
    EXPECT_TRUE(clean.detail.empty());
}

TEST_F(AnalyzeFileTest, CountWithoutHitBlockCountsAsNoHits) {
    UsePlugins({"CountNoHandle"});
    folder.Write("g.nc", "G01 X1. F100\n");
    AnalyzeItem item = Item("g.nc");
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    EXPECT_EQ(item.status, std::wstring(kStatusAnalyzed));
    EXPECT_TRUE(item.hits[0].empty());
    EXPECT_TRUE(item.detail.empty());
}

TEST_F(AnalyzeFileTest, IndexBeyondTheProgramIsWrittenWithoutText) {
    UsePlugins({"BeyondProgram"});
    folder.Write("g.nc", "G01 X1. F100\nX2.\nX3.\n");
    AnalyzeItem item = Item("g.nc");
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    EXPECT_EQ(item.hits[0], (std::vector<uint32_t>{0, 7}));
    EXPECT_EQ(kv::Utf8ToWide(item.detail), L"--BeyondProgram--\r\n00001 | G01 X1. F100\r\n00008 | \r\n");
}

TEST_F(AnalyzeFileTest, FailingOrThrowingPluginLeavesItsListAndTheOthersWork) {
    UsePlugins({"Failing", "FlagCircle"});
    folder.Write("g.nc", "G01 X1. F100 (B)\n");
    for (double reference : {2.5, -1.0}) {  // -1: the plug-in throws
        params.pluginEntries[0].referenceValue = reference;
        AnalyzeItem item = Item("g.nc");
        ASSERT_EQ(AnalyzeFile(params, &item), 1);
        EXPECT_EQ(item.status, std::wstring(kStatusAnalyzed));
        EXPECT_TRUE(item.hits[0].empty());
        EXPECT_EQ(item.hits[1], (std::vector<uint32_t>{0}));
        EXPECT_EQ(kv::Utf8ToWide(item.detail), L"--360度円弧--\r\n00001 | G01 X1. F100 (B)\r\n");
    }
}

TEST_F(AnalyzeFileTest, RecordWithFewerHitListsThanPluginsRunsOnlyThoseChecks) {
    UsePlugins({"FlagShort", "FlagCircle"});
    folder.Write("g.nc", "G01 X1. F100 (A) (B)\n");
    AnalyzeItem item = Item("g.nc", 1);
    ASSERT_EQ(AnalyzeFile(params, &item), 1);
    ASSERT_EQ(item.hits.size(), 1u);
    EXPECT_EQ(item.hits[0], (std::vector<uint32_t>{0}));
    EXPECT_EQ(item.detail.find("360"), std::string::npos);
}

TEST_F(AnalyzeFileTest, LeastIncrementOfZeroOrLessReadsWithTenThousandths) {
    // The words have no decimal point, so the increment scales them: X10 means 0.001 with 0.0001,
    // and 0.01 with 0.001.
    folder.Write("n.nc", "G01 X10 Y-25 F100\n");
    params.leastInputIncrement = 0.0001f;
    AnalyzeItem reference = Item("n.nc");
    ASSERT_EQ(AnalyzeFile(params, &reference), 1);
    for (float increment : {0.0f, -1.0f}) {
        params.leastInputIncrement = increment;
        AnalyzeItem item = Item("n.nc");
        ASSERT_EQ(AnalyzeFile(params, &item), 1);
        EXPECT_EQ(kvtest::FiguresOf(item), kvtest::FiguresOf(reference));
    }
    params.leastInputIncrement = 0.001f;
    AnalyzeItem coarse = Item("n.nc");
    ASSERT_EQ(AnalyzeFile(params, &coarse), 1);
    // Shows that the increment does reach the figures. Without this check the comparisons above
    // would also pass if it were ignored.
    EXPECT_NE(kvtest::FiguresOf(coarse), kvtest::FiguresOf(reference));
}

TEST_F(AnalyzeFileTest, StopWhileReadingLeavesTheRecordUntouched) {
    UsePlugins({"FlagShort"});
    folder.Write("g.nc", "G01 X1. F100 (A)\n");
    auto stop = std::make_shared<kv::ManualResetEvent>(true);
    auto saved = g_stopEvent;
    // The stop event is global to the process, so the tests that follow would stop at once if this
    // one stayed in place. It is put back straight after the call, before any check.
    g_stopEvent = stop;
    AnalyzeItem item = Item("g.nc");
    const int result = AnalyzeFile(params, &item);
    g_stopEvent = saved;
    EXPECT_EQ(result, 0);
    // Waiting is the status of a new record, so a stopped row looks as if its analysis had never
    // begun.
    EXPECT_EQ(item.status, std::wstring(kStatusWaiting));
    EXPECT_TRUE(item.hits[0].empty());
    EXPECT_TRUE(item.detail.empty());
    for (float f : kvtest::FiguresOf(item)) EXPECT_EQ(f, 0.0f);
}

// A stop that comes before a large file has been tested and read (as one signalled during the
// tests of the file) ends the analysis at once: the record stays untouched and the file is not
// read through, whichever outcome the file would have had.
struct StopCase {
    const char* name;
    std::string bytes;
};

// The two files differ only in the two bytes after the last of 200000 lines, so nothing near the
// start tells them apart.
const StopCase kStopCases[] = {
    {"Text", kvtest::LongProgram(200000)},
    {"Binary", kvtest::LongProgram(200000) + std::string("\x01\0", 2)},
};

class StopBeforeReading : public AnalyzeFileTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopBeforeReading, LeavesTheRecordUntouchedAndTheFileUnread) {
    UsePlugins({"FlagShort"});
    folder.Write("big.nc", GetParam().bytes);
    auto saved = g_stopEvent;
    g_stopEvent = std::make_shared<kv::ManualResetEvent>(true);
    AnalyzeItem item = Item("big.nc");
    // The count belongs to the calling thread, which is also the one that runs AnalyzeFile. It is
    // taken after the file has been written, so only the analysis lies between the two readings.
    const long long before = kvtest::BytesReadByThisThread();
    const int result = AnalyzeFile(params, &item);
    const long long read = kvtest::BytesReadByThisThread() - before;
    g_stopEvent = saved;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(item.status, std::wstring(kStatusWaiting));
    EXPECT_TRUE(item.hits[0].empty());
    for (float f : kvtest::FiguresOf(item)) EXPECT_EQ(f, 0.0f);
    // A negative count means that none is to be had, and the difference would then say nothing.
    // The assertion ends the test before the limit is compared.
    ASSERT_GE(before, 0) << "no read count for this thread";
    // One block of 65536 bytes is allowed, since some reading may come before the stop is noticed.
    // The file has at least 200000 bytes, so reading it through would break the limit.
    EXPECT_LE(read, 65536) << "of " << GetParam().bytes.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(AnalyzeFile, StopBeforeReading, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a stop once the file is read ----------------------------------------------------------

// A stop requested while a check runs (the first of two or the last) ends the analysis once that
// call returns: no further check is called, and the record stays untouched, though the figures
// were measured and the first check's hits and section were made.
class StopDuringTheChecks : public AnalyzeFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopDuringTheChecks, LeaveTheRecordUntouchedAndCallNoFurtherCheck) {
    params.pluginEntries = {kvtest::StandInCheck::Entry(L"一"), kvtest::StandInCheck::Entry(L"二")};
    folder.Write("g.nc", Numbered(3, [](int) { return std::string(); }));
    auto stop = std::make_shared<kv::ManualResetEvent>(false);
    auto saved = g_stopEvent;
    g_stopEvent = stop;
    kvtest::StandInCheck::calls = 0;
    kvtest::StandInCheck::during = [&](int call) {
        if (call == GetParam()) stop->Set();
    };
    AnalyzeItem item = Item("g.nc");
    const int result = AnalyzeFile(params, &item);
    kvtest::StandInCheck::during = nullptr;
    g_stopEvent = saved;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kvtest::StandInCheck::calls, GetParam());
    EXPECT_EQ(item.status, std::wstring(kStatusWaiting));
    for (const auto& hits : item.hits) EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(item.detail.empty());
    for (float f : kvtest::FiguresOf(item)) EXPECT_EQ(f, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AnalyzeFile, StopDuringTheChecks, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "First" : "Last"; });

// The hits of a check are taken a run at a time, and a stop ends the copy: the list is left as
// it was, and the check's block is freed all the same.
TEST(AnalyzeFileHits, CopyEndsOnAStopAndLeavesTheList) {
    CKvNcCodePtrArray program;
    for (int i = 0; i < 70000; ++i) program.push_back(new CKvNcCode("", 0, 0, 0, {0, 0, 0}));
    const PluginEntry entry = kvtest::StandInCheck::Entry(L"c");
    auto saved = g_stopEvent;
    g_stopEvent = std::make_shared<kv::ManualResetEvent>(true);
    std::vector<uint32_t> hits = {42};
    bool stopped = false;
    EXPECT_EQ(CallCheckNcCode(entry, &program, hits, &stopped), 1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(hits, std::vector<uint32_t>{42});

    // Without a stop every index arrives, in order.
    g_stopEvent->Reset();
    stopped = false;
    EXPECT_EQ(CallCheckNcCode(entry, &program, hits, &stopped), 1);
    EXPECT_FALSE(stopped);
    ASSERT_EQ(hits.size(), 70000u);
    for (uint32_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i], i);
    g_stopEvent = saved;
}

// A section asks for a stop before its lines: stopped, it answers false with none of them.
TEST(AnalyzeFileDetail, SectionEndsOnAStop) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCode("G00 X1.", MODAL_G00, WORD_X, 16000.0f, {1, 0, 0}));
    PluginEntry entry;
    entry.checkName = L"c";
    auto saved = g_stopEvent;
    g_stopEvent = std::make_shared<kv::ManualResetEvent>(true);
    std::string detail;
    EXPECT_FALSE(AppendDetailSection(detail, entry, {0}, program));
    g_stopEvent = saved;
    EXPECT_EQ(detail.find("00001"), std::string::npos);
}

// ---- the detail line and header formats ----------------------------------------------------

struct LineCase {
    uint32_t index;
    const wchar_t* number;
};

class DetailLineNumbers : public ::testing::TestWithParam<LineCase> {};

TEST_P(DetailLineNumbers, AreIndexPlusOneInAtLeastFiveDigits) {
    CKvNcCodePtrArray program;
    PluginEntry entry;
    entry.checkName = L"c";
    std::string detail;
    EXPECT_TRUE(AppendDetailSection(detail, entry, {GetParam().index}, program));
    EXPECT_EQ(kv::Utf8ToWide(detail), std::wstring(L"--c--\r\n") + GetParam().number + L" | \r\n");
}

// Five digits are a minimum: index 99999 gives 100000 in six. The largest index, 0xFFFFFFFF, must
// give 4294967296, so the addition needs more than 32 bits; in 32 bits it would wrap to 0.
INSTANTIATE_TEST_SUITE_P(AnalyzeFile, DetailLineNumbers,
                         ::testing::Values(LineCase{0, L"00001"}, LineCase{99998, L"99999"},
                                           LineCase{99999, L"100000"},
                                           LineCase{123455, L"123456"},
                                           LineCase{0xFFFFFFFFu, L"4294967296"}));

TEST(AnalyzeFileDetail, ReferenceValueIsRightAlignedInNineWithFourDecimals) {
    std::setlocale(LC_ALL, "C.UTF-8");
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCode("G00 X1. (日本語)", MODAL_G00, WORD_X, 16000.0f, {1, 0, 0}));
    PluginEntry entry;
    entry.checkName = L"最大Z違反";
    entry.referenceName = L"最大Z";
    struct { double value; const wchar_t* text; } cases[] = {
        {500.0, L" 500.0000"}, {0.00005, L"   0.0001"}, {-2.5, L"  -2.5000"},
        {123456.789, L"123456.7890"},
        {std::ldexp(1.0, 200),
         L"1606938044258990275541962092341162602522202993782792835301376.0000"}};
    for (const auto& c : cases) {
        entry.referenceValue = c.value;
        std::string detail;
        EXPECT_TRUE(AppendDetailSection(detail, entry, {0}, program));
        EXPECT_EQ(kv::Utf8ToWide(detail), std::wstring(L"--最大Z違反 | 基準値名 : 最大Z = ") + c.text +
                              L"--\r\n00001 | G00 X1. (日本語)\r\n");
    }
}

// The detail keeps every block's text as its characters in UTF-8, whether the file wrote it in
// UTF-8 or in CP932: one byte for each ASCII character.
TEST(AnalyzeFileDetail, HoldsTheBlocksTextsInUtf8WhateverTheirEncoding) {
    std::setlocale(LC_ALL, "C.UTF-8");
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCode("G00 X1. (\xE6\x97\xA5\xE6\x9C\xAC)", MODAL_G00, WORD_X,
                                    16000.0f, {1, 0, 0}));
    program.push_back(new CKvNcCode("G00 X2. (\x83\x65\x83\x58\x83\x67)", MODAL_G00, WORD_X,
                                    16000.0f, {2, 0, 0}));
    PluginEntry entry;
    entry.checkName = L"微小送り速度";
    std::string detail;
    EXPECT_TRUE(AppendDetailSection(detail, entry, {0, 1}, program));
    EXPECT_EQ(detail, u8"--微小送り速度--\r\n00001 | G00 X1. (日本)\r\n00002 | G00 X2. (テスト)\r\n");
}

TEST(AnalyzeFileWideToAnsi, CopiesIntoUtf8AndGivesAnEmptyTextForNull) {
    // Null gives an allocated empty text and not a null pointer, so the caller frees the result
    // with std::free in both cases.
    char* empty = WideToAnsi(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    std::free(empty);
    char* text = WideToAnsi(L"/データ/部品 1.nc");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "/\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/\xe9\x83\xa8\xe5\x93\x81 1.nc");
    std::free(text);
}

}  // namespace
