// The list view's rules that need no window: column table, cell texts, comparisons, colours, the
// merge sort and the settings' written forms.
#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/AnalyzeItem.h"
#include "app/ColumnTable.h"
#include "app/ListCells.h"
#include "app/ListSort.h"
#include "app/ViewSettings.h"

namespace {

std::vector<PluginEntry> FivePlugins() {
    std::vector<PluginEntry> plugins(5);
    const wchar_t* names[5] = {L"微小長さ直線", L"360度円弧", L"過大角度円弧", L"最大Z違反",
                               L"微小送り速度"};
    for (int i = 0; i < 5; ++i) plugins[i].checkName = names[i];
    return plugins;
}

class ViewLogicTest : public testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }
    void SetUp() override { kv::g_sortDirection = 0; }
    void TearDown() override { kv::g_sortDirection = 0; }
};

// A record as an analysis leaves it for a file that reached no mode and no class.
void MakeUnset(AnalyzeItem& item) {
    for (ModeValues* v : {&item.minXByMode, &item.minYByMode, &item.minZByMode})
        for (int m = 0; m < 4; ++m) (*v)[m] = FLT_MAX;
    for (ModeValues* v : {&item.maxXByMode, &item.maxYByMode, &item.maxZByMode})
        for (int m = 0; m < 4; ++m) (*v)[m] = -FLT_MAX;
    for (SpeedClassValues* v : {&item.minXBySpeed, &item.minYBySpeed, &item.minZBySpeed})
        for (int c = 0; c < 3; ++c) (*v)[c] = FLT_MAX;
    for (SpeedClassValues* v : {&item.maxXBySpeed, &item.maxYBySpeed, &item.maxZBySpeed})
        for (int c = 0; c < 3; ++c) (*v)[c] = -FLT_MAX;
}

// --- Column table -------------------------------------------------------------------------------

TEST_F(ViewLogicTest, DefaultTableShowsSixteenColumnsInTableOrder) {
    const std::vector<ColumnEntry> columns = kv::BuildColumnTable(FivePlugins());
    ASSERT_EQ(columns.size(), 72u);
    std::vector<std::wstring> shown;
    for (const ColumnEntry& c : columns)
        if (c.visible) shown.push_back(c.title);
    const std::vector<std::wstring> expected = {
        L"フォルダ名", L"ファイル名", L"ステータス", L"ﾄｰﾀﾙ[秒]",    L"ﾄｰﾀﾙ[mm]",  L"ﾄｰﾀﾙ[x]",
        L"ﾄｰﾀﾙ[X]",    L"ﾄｰﾀﾙ[y]",    L"ﾄｰﾀﾙ[Y]",    L"ﾄｰﾀﾙ[z]",     L"ﾄｰﾀﾙ[Z]",   L"微小長さ直線",
        L"360度円弧",  L"過大角度円弧", L"最大Z違反", L"微小送り速度"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(columns[35].title, L"G01[z]");
    EXPECT_EQ(columns[52].title, L"高速[Y]");
    EXPECT_EQ(columns[66].title, L"低速[Z]");
}

TEST_F(ViewLogicTest, VisibleIndexMapsToTableIndex) {
    const std::vector<ColumnEntry> columns = kv::BuildColumnTable(FivePlugins());
    const int expected[] = {0, 1, 2, 3, 11, 19, 20, 21, 22, 23, 24, 67, 68, 69, 70, 71, -1, -1};
    for (int k = 0; k < 18; ++k) EXPECT_EQ(kv::VisibleToColumnIndex(columns, k), expected[k]) << k;
    EXPECT_EQ(kv::VisibleToColumnIndex(columns, -1), -1);
}

TEST_F(ViewLogicTest, FlagsOtherThanOneCountAsShownAndHiddenColumnsLeaveNoGap) {
    std::vector<ColumnEntry> columns = kv::BuildColumnTable({});
    ASSERT_EQ(columns.size(), 67u);
    for (ColumnEntry& c : columns) c.visible = 0;
    EXPECT_EQ(kv::VisibleToColumnIndex(columns, 0), -1);
    columns[2].visible = 2;
    columns[40].visible = -1;
    EXPECT_EQ(kv::VisibleToColumnIndex(columns, 0), 2);
    EXPECT_EQ(kv::VisibleToColumnIndex(columns, 1), 40);
    EXPECT_EQ(kv::VisibleToColumnIndex(columns, 2), -1);
}

TEST_F(ViewLogicTest, LayoutFollowsTableIndex) {
    struct Case { int t; bool right; int width; };
    for (const Case& c : {Case{0, false, 120}, Case{1, false, 120}, Case{2, false, 60},
                          Case{3, true, 65}, Case{66, true, 65}, Case{67, true, 80},
                          Case{90, true, 80}}) {
        const kv::ColumnLayout layout = kv::GetColumnLayout(c.t);
        EXPECT_EQ(layout.rightAligned, c.right) << c.t;
        EXPECT_EQ(layout.width, c.width) << c.t;
    }
}

// --- Cell texts ---------------------------------------------------------------------------------

struct CellCase {
    const char* name;
    std::function<void(AnalyzeItem&)> fill;
    int t;
    int timeFormat;
    std::wstring expected;
};

class CellTextTest : public ViewLogicTest, public testing::WithParamInterface<CellCase> {};

TEST_P(CellTextTest, ShowsTheFigure) {
    AnalyzeItem item(L"/data/nc", L"a.nc", 2);
    GetParam().fill(item);
    EXPECT_EQ(kv::GetCellText(item, GetParam().t, GetParam().timeFormat), GetParam().expected);
}

const auto kNothing = [](AnalyzeItem&) {};

const CellCase kCellCases[] = {
    {"Folder", kNothing, 0, 0, L"/data/nc"},
    {"FileName", kNothing, 1, 0, L"a.nc"},
    {"WaitingStatus", kNothing, 2, 0, L"解析待ち"},
    {"WaitingTimeIsZero", kNothing, 3, 0, L"00:00:00"},
    {"WaitingTimeInSeconds", kNothing, 5, 1, L"0"},
    {"WaitingLengthIsZero", kNothing, 11, 0, L"   0.0000"},
    {"WaitingExtentIsZeroNotNA", kNothing, 19, 0, L"   0.0000"},
    {"WaitingPluginCountIsZero", kNothing, 68, 0, L"0"},
    {"HoursMinutesSeconds", [](AnalyzeItem& i) { i.timeByMode[1] = 3725.9f; }, 5, 0, L"01:02:05"},
    {"WholeSeconds", [](AnalyzeItem& i) { i.timeByMode[1] = 3725.9f; }, 5, 1, L"3725"},
    {"AnyNonZeroFormatIsSeconds", [](AnalyzeItem& i) { i.timeByMode[1] = 3725.9f; }, 5, 5,
     L"3725"},
    {"FractionDropped", [](AnalyzeItem& i) { i.timeByMode[0] = 0.99f; }, 4, 0, L"00:00:00"},
    {"HoursBeyondADay", [](AnalyzeItem& i) { i.timeBySpeed[2] = 360000.0f; }, 10, 0,
     L"100:00:00"},
    {"ModeTimesTruncatedEach", [](AnalyzeItem& i) { i.timeByMode[0] = i.timeByMode[1] = 0.6f; },
     4, 0, L"00:00:00"},
    {"TotalTruncatedAfterSumming",
     [](AnalyzeItem& i) { i.timeByMode[0] = i.timeByMode[1] = 0.6f; }, 3, 0, L"00:00:01"},
    // A time that int cannot hold reads as the truncating conversion gives it: -2147483648
    // seconds, whether it is infinite, NaN or finite but too large.
    {"InfiniteTime", [](AnalyzeItem& i) { i.timeByMode[1] = INFINITY; }, 5, 0, L"596523:14:08"},
    {"InfiniteTimeInSeconds", [](AnalyzeItem& i) { i.timeByMode[1] = INFINITY; }, 5, 1,
     L"-2147483648"},
    {"MinusInfiniteTime", [](AnalyzeItem& i) { i.timeBySpeed[0] = -INFINITY; }, 8, 0,
     L"596523:14:08"},
    {"NanTime", [](AnalyzeItem& i) { i.timeByMode[2] = NAN; }, 6, 0, L"596523:14:08"},
    {"MinusNanTimeInSeconds", [](AnalyzeItem& i) { i.timeBySpeed[1] = -NAN; }, 9, 1,
     L"-2147483648"},
    {"TotalOfAnInfiniteTime", [](AnalyzeItem& i) { i.timeByMode[3] = INFINITY; }, 3, 0,
     L"596523:14:08"},
    {"LargestFiniteTime", [](AnalyzeItem& i) { i.timeByMode[1] = FLT_MAX; }, 5, 1,
     L"-2147483648"},
    {"SixBillionSeconds", [](AnalyzeItem& i) { i.timeByMode[1] = 6e9f; }, 5, 0, L"596523:14:08"},
    {"TwoToThe31Seconds", [](AnalyzeItem& i) { i.timeByMode[1] = 2147483648.0f; }, 5, 1,
     L"-2147483648"},
    {"LargestTimeBelow2To31", [](AnalyzeItem& i) { i.timeByMode[1] = 2147483520.0f; }, 5, 1,
     L"2147483520"},
    {"MinusTwoToThe31Fits", [](AnalyzeItem& i) { i.timeBySpeed[2] = -2147483648.0f; }, 10, 1,
     L"-2147483648"},
    {"BelowMinusTwoToThe31", [](AnalyzeItem& i) { i.timeBySpeed[2] = -2147483904.0f; }, 10, 0,
     L"596523:14:08"},
    {"NegativeTimeTruncatedTowardZero", [](AnalyzeItem& i) { i.timeByMode[0] = -1.9f; }, 4, 1,
     L"-1"},
    {"TotalBeyond2To31FromFittingModes",
     [](AnalyzeItem& i) { i.timeByMode[0] = i.timeByMode[1] = 2e9f; }, 3, 1, L"-2147483648"},
    {"SpeedTimesAreNotInTheTotal", [](AnalyzeItem& i) { i.timeBySpeed[0] = 100.0f; }, 3, 1, L"0"},
    {"Length", [](AnalyzeItem& i) { i.lengthByMode[2] = 12.34567f; }, 14, 0, L"  12.3457"},
    {"LongLengthNotCut", [](AnalyzeItem& i) { i.lengthBySpeed[1] = 123456.5f; }, 17, 0,
     L"123456.5000"},
    {"TotalLength",
     [](AnalyzeItem& i) {
         i.lengthByMode[0] = 1.5f;
         i.lengthByMode[3] = 2.25f;
     },
     11, 0, L"   3.7500"},
    // Of two NaN mode lengths the total holds the earlier one's, whatever order the compiler
    // adds in: "nan" from +NaN, "-nan" from -NaN.
    {"TotalOfTwoNanLengthsTakesTheFirst",
     [](AnalyzeItem& i) {
         i.lengthByMode[1] = std::fabs(NAN);
         i.lengthByMode[2] = -std::fabs(NAN);
     },
     11, 0, L"      nan"},
    {"TotalOfTwoNanLengthsTakesTheFirstMinus",
     [](AnalyzeItem& i) {
         i.lengthByMode[0] = -std::fabs(NAN);
         i.lengthByMode[3] = std::fabs(NAN);
     },
     11, 0, L"     -nan"},
    {"NegativeExtent", [](AnalyzeItem& i) { i.minXByMode[0] = -5.5f; }, 25, 0, L"  -5.5000"},
    {"G01MinZ", [](AnalyzeItem& i) { i.minZByMode[1] = -3.0f; }, 35, 0, L"  -3.0000"},
    {"G01MaxZ", [](AnalyzeItem& i) { i.maxZByMode[1] = 7.0f; }, 36, 0, L"   7.0000"},
    {"HighSpeedMaxY", [](AnalyzeItem& i) { i.maxYBySpeed[0] = 4.0f; }, 52, 0, L"   4.0000"},
    {"UnsetModeMinIsNA", MakeUnset, 37, 0, L"N/A"},
    {"UnsetModeMaxIsNA", MakeUnset, 42, 0, L"N/A"},
    {"UnsetSpeedMinIsNA", MakeUnset, 65, 0, L"N/A"},
    {"UnsetTotalIsNA", MakeUnset, 20, 0, L"N/A"},
    {"MinHoldingMinusMaxIsAValue", [](AnalyzeItem& i) { i.minXByMode[0] = -FLT_MAX; }, 25, 0,
     L"-340282346638528859811704183484516925440.0000"},
    {"TotalMinTakesModesWithValues",
     [](AnalyzeItem& i) {
         MakeUnset(i);
         i.minXByMode[0] = 2.0f;
         i.minXByMode[1] = -1.0f;
     },
     19, 0, L"  -1.0000"},
    {"TotalMaxTakesModesWithValues",
     [](AnalyzeItem& i) {
         MakeUnset(i);
         i.maxZByMode[3] = 8.0f;
     },
     24, 0, L"   8.0000"},
    {"PluginHits", [](AnalyzeItem& i) { i.hits[1] = {3, 9, 12}; }, 68, 0, L"3"},
    {"PluginWithoutHitList", kNothing, 69, 0, L""},
    {"OutsideTable", kNothing, -1, 0, L""},
};

INSTANTIATE_TEST_SUITE_P(Cells, CellTextTest, testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewLogicTest, NoMotionBlockShowsNAInAllExtentCells) {
    AnalyzeItem item(L"d", L"f.nc", 0);
    MakeUnset(item);
    for (int t = 19; t < 67; ++t) EXPECT_EQ(kv::GetCellText(item, t, 0), L"N/A") << t;
}

TEST_F(ViewLogicTest, FormatHms) {
    EXPECT_EQ(kv::FormatHms(0), L"00:00:00");
    EXPECT_EQ(kv::FormatHms(59), L"00:00:59");
    EXPECT_EQ(kv::FormatHms(3725), L"01:02:05");
    EXPECT_EQ(kv::FormatHms(4294967295u), L"1193046:28:15");
}

TEST_F(ViewLogicTest, TextIsCutToTheBuffer) {
    // The buffer counts UTF-16 code units; U+1F600 takes two of them.
    const std::wstring pairs(130, L'\U0001F600');
    struct Case { std::wstring text; size_t buffer; std::wstring expected; };
    const Case cases[] = {
        {std::wstring(300, L'あ'), 260, std::wstring(259, L'あ')},
        {L"abc", 4, L"abc"},
        {L"abc", 3, L"ab"},
        {L"abc", 0, L""},
        {pairs, 260, std::wstring(129, L'\U0001F600')},
        {pairs, 261, pairs},
        {L"a\U0001F600b", 3, L"a"},
        {L"a\U0001F600b", 4, L"a\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::TruncateCellText(c.text, c.buffer), c.expected)
            << c.text.size() << " in " << c.buffer;
    }
}

// --- Comparisons --------------------------------------------------------------------------------

struct CompareCase {
    const char* name;
    std::function<void(AnalyzeItem&, AnalyzeItem&)> fill;
    int t;
    int direction;
    int expected;  // sign of the result, or the exact value when exact is true
    bool exact;
};

class CompareTest : public ViewLogicTest, public testing::WithParamInterface<CompareCase> {};

TEST_P(CompareTest, Compares) {
    AnalyzeItem a(L"/data", L"a.nc", 1), b(L"/data", L"b.nc", 1);
    GetParam().fill(a, b);
    kv::g_sortDirection = GetParam().direction;
    const int result = kv::CompareItems(&a, &b, GetParam().t);
    if (GetParam().exact) {
        EXPECT_EQ(result, GetParam().expected);
    } else {
        EXPECT_EQ((result > 0) - (result < 0), GetParam().expected) << result;
    }
}

void G00Times(AnalyzeItem& a, AnalyzeItem& b, float ta, float tb) {
    a.timeByMode[0] = ta;
    b.timeByMode[0] = tb;
}

const CompareCase kCompareCases[] = {
    {"LessThanOneSecondApartIsEqual", [](auto& a, auto& b) { G00Times(a, b, 10.9f, 10.0f); }, 4, 0,
     0, true},
    {"ShownDifferentlyButEqual", [](auto& a, auto& b) { G00Times(a, b, 9.95f, 10.9f); }, 4, 0, 0,
     true},
    {"OneApart", [](auto& a, auto& b) { G00Times(a, b, 11.0f, 10.0f); }, 4, 0, 1, true},
    {"HalfBelow", [](auto& a, auto& b) { G00Times(a, b, 9.5f, 10.0f); }, 4, 0, 0, true},
    {"DifferenceTruncated", [](auto& a, auto& b) { G00Times(a, b, 3.0f, 10.5f); }, 4, 0, -7, true},
    {"Descending", [](auto& a, auto& b) { G00Times(a, b, 11.0f, 10.0f); }, 4, 1, -1, true},
    {"TotalTime",
     [](auto& a, auto& b) {
         a.timeByMode[1] = a.timeByMode[2] = 0.6f;
         b.timeByMode[3] = 0.1f;
     },
     3, 0, 1, true},
    {"UnsetMinSortsLastAscending",
     [](auto& a, auto& b) {
         MakeUnset(a);
         b.minXByMode[0] = 5.0f;
     },
     19, 0, 2147483647, true},
    {"UnsetMaxSortsFirstAscending",
     [](auto& a, auto& b) {
         MakeUnset(a);
         b.maxXByMode[0] = 5.0f;
     },
     20, 0, -2147483647, true},
    {"UnsetMaxDescendingDoesNotOverflow",
     [](auto& a, auto& b) {
         MakeUnset(a);
         b.maxXByMode[0] = 5.0f;
     },
     20, 1, 2147483647, true},
    {"TwoUnsetAreEqual",
     [](auto& a, auto& b) {
         MakeUnset(a);
         MakeUnset(b);
     },
     19, 0, 0, true},
    {"G01MinZ",
     [](auto& a, auto& b) {
         a.minZByMode[1] = -4.0f;
         b.minZByMode[1] = 2.0f;
         a.maxZByMode[1] = 100.0f;
     },
     35, 0, -6, true},
    {"SpeedClassLength", [](auto&, auto& b) { b.lengthBySpeed[2] = 3.0f; }, 18, 0, -3, true},
    {"FolderCaseFolded",
     [](auto& a, auto& b) {
         a.folder = L"/Data/NC";
         b.folder = L"/data/nc";
     },
     0, 0, 0, true},
    {"FullWidthCaseFolded",
     [](auto& a, auto& b) {
         a.folder = L"ＡＢＣ";
         b.folder = L"ａｂｃ";
     },
     0, 0, 0, true},
    {"FileNames", [](auto&, auto&) {}, 1, 0, -1, false},
    {"FileNamesDescending", [](auto&, auto&) {}, 1, 1, 1, false},
    {"PrefixFirst",
     [](auto& a, auto& b) {
         a.fileName = L"a.nc";
         b.fileName = L"a.ncd";
     },
     1, 0, -1, false},
    {"HitCountDifference",
     [](auto& a, auto& b) {
         a.hits[0] = {1, 2, 3, 4};
         b.hits[0] = {7};
     },
     67, 0, 3, true},
    {"MissingHitListCountsAsZero", [](auto& a, auto&) { a.hits[0] = {1, 2}; }, 68, 0, 0, true},
    {"OutsideTableIsEqual", [](auto& a, auto&) { a.hits[0] = {1}; }, -1, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, CompareTest, testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewLogicTest, StatusesSortInCodeUnitOrder) {
    const std::vector<std::wstring> statuses = {kStatusAnalyzed,  kStatusWaiting,
                                                kStatusParseFailed, kStatusFileMissing,
                                                kStatusBinaryFile, kStatusError};
    std::vector<AnalyzeItem> items;
    for (const std::wstring& s : statuses) {
        items.emplace_back(L"d", L"f", 0);
        items.back().status = s;
    }
    std::vector<AnalyzeItem*> rows;
    for (AnalyzeItem& item : items) rows.push_back(&item);
    kv::MergeSortRows(rows, [](const AnalyzeItem* a, const AnalyzeItem* b) {
        return kv::CompareItems(a, b, 2);
    });
    std::vector<std::wstring> sorted;
    for (const AnalyzeItem* row : rows) sorted.push_back(row->status);
    const std::vector<std::wstring> expected = {L"エラー",   L"バイナリファイル", L"ファイルなし",
                                                L"解析失敗", L"解析待ち",         L"解析済み"};
    EXPECT_EQ(sorted, expected);
}

TEST_F(ViewLogicTest, TextComparisonUsesUtf16CodeUnits) {
    // U+1F600 is a surrogate pair in UTF-16 (0xD83D ...), which comes before U+FF21.
    EXPECT_LT(kv::CompareTextNoCase(L"\U0001F600", L"\uFF41"), 0);
    EXPECT_GT(kv::CompareTextNoCase(L"b", L"A"), 0);
    EXPECT_EQ(kv::CompareTextNoCase(L"", L""), 0);
}

// --- The merge sort -----------------------------------------------------------------------------

TEST_F(ViewLogicTest, MergeSortToleratesAComparisonThatIsNotTransitive) {
    // Neighbours less than 1 apart compare equal, the ends do not. The sort still ends with every
    // row kept, and a row that goes after every other one ends last.
    const std::vector<float> input = {1.2f, 0.6f, 5.0f, 0.0f, 0.6f, 1.2f, 0.0f, 3.3f, 2.9f};
    std::vector<float> values = input;
    kv::MergeSortRows(values, [](float a, float b) { return static_cast<int>(a - b); });
    std::vector<float> a = values, b = input;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(values.back(), 5.0f);
}

TEST_F(ViewLogicTest, MergeSortIsStable) {
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < 1001; ++i) rows.push_back({(i * 37) % 5, i});
    kv::MergeSortRows(rows, [](const auto& a, const auto& b) { return a.first - b.first; });
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_LE(rows[i - 1].first, rows[i].first);
        if (rows[i - 1].first == rows[i].first) {
            ASSERT_LT(rows[i - 1].second, rows[i].second);
        }
    }
}

TEST_F(ViewLogicTest, MergeSortOfNoRowOrOneRowChangesNothing) {
    std::vector<int> none, one = {7};
    kv::MergeSortRows(none, [](int a, int b) { return a - b; });
    kv::MergeSortRows(one, [](int a, int b) { return a - b; });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

// --- Colours ------------------------------------------------------------------------------------

struct ColourCase {
    const char* name;
    std::function<void(AnalyzeItem&)> fill;
    int t;
    uint32_t background;
    uint32_t text;
};

class ColourTest : public ViewLogicTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, ColoursTheCell) {
    AnalyzeItem item(L"d", L"f.nc", 2);
    GetParam().fill(item);
    const kv::CellColours colours = kv::GetCellColours(item, GetParam().t);
    EXPECT_EQ(colours.background, GetParam().background);
    EXPECT_EQ(colours.text, GetParam().text);
}

const ColourCase kColourCases[] = {
    {"Folder", kNothing, 0, 0xFFFFFF, 0x000000},
    {"FileName", kNothing, 1, 0xFFFFFF, 0x000000},
    {"OutsideTable", kNothing, -1, 0xFFFFFF, 0x000000},
    {"WaitingStatusRed", kNothing, 2, 0xCCFFFF, 0x0000FF},
    {"AnalyzedStatusBlue", [](AnalyzeItem& i) { i.status = kStatusAnalyzed; }, 2, 0xCCFFFF,
     0xFF0000},
    {"BinaryStatusRed", [](AnalyzeItem& i) { i.status = kStatusBinaryFile; }, 2, 0xCCFFFF,
     0x0000FF},
    {"TotalTime", kNothing, 3, 0xCCFFCC, 0x000000},
    {"LowSpeedTime", kNothing, 10, 0xCCFFCC, 0x000000},
    {"TotalLength", kNothing, 11, 0x99FFCC, 0x000000},
    {"LowSpeedLength", kNothing, 18, 0x99FFCC, 0x000000},
    {"TotalExtent", kNothing, 19, 0xFFECCC, 0x000000},
    {"LastExtent", kNothing, 66, 0xFFECCC, 0x000000},
    {"PluginWithoutHitsBlue", kNothing, 67, 0xFFFFCC, 0xFF0000},
    {"PluginWithHitsRed", [](AnalyzeItem& i) { i.hits[1] = {4}; }, 68, 0xFFFFCC, 0x0000FF},
    {"PluginWithoutHitListBlue", kNothing, 70, 0xFFFFCC, 0xFF0000},
};

INSTANTIATE_TEST_SUITE_P(Cells, ColourTest, testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Settings forms -----------------------------------------------------------------------------

TEST_F(ViewLogicTest, NumbersAreWrittenWithSixDecimals) {
    EXPECT_EQ(kv::FormatSettingNumber(200.0f), L"200.000000");
    EXPECT_EQ(kv::FormatSettingNumber(16000.0f), L"16000.000000");
    EXPECT_EQ(kv::FormatSettingNumber(0.001f), L"0.001000");
    EXPECT_EQ(kv::FormatSettingNumber(0.0000004f), L"0.000000");
    EXPECT_EQ(kv::FormatSettingNumber(-2.5), L"-2.500000");
    EXPECT_EQ(kv::FormatSettingNumber(HUGE_VALF), L"inf");
    EXPECT_EQ(kv::FormatSettingNumber(-HUGE_VAL), L"-inf");
}

// What the settings file is given for a value reads back as that value.
TEST_F(ViewLogicTest, WrittenNumbersReadBackAsTheSameValue) {
    for (const double value : {HUGE_VAL, -HUGE_VAL, 16000.0, -2.5, 0.0}) {
        double back = 7.0;
        ASSERT_TRUE(kv::ParseSettingNumber(kv::FormatSettingNumber(value), &back)) << value;
        EXPECT_EQ(back, value);
    }
}

TEST_F(ViewLogicTest, NumberReadRules) {
    struct Case { const wchar_t* text; bool read; double value; };
    for (const Case& c : {Case{L"", false, 7.0}, Case{L"abc", true, 0.0},
                          Case{L"  12.5mm", true, 12.5}, Case{L"-3", true, -3.0},
                          Case{L"1e3", true, 1000.0}, Case{L"0.000000", true, 0.0},
                          Case{L"nan", true, 0.0}, Case{L"inf", true, HUGE_VAL},
                          Case{L"-inf", true, -HUGE_VAL}, Case{L"INF", true, 0.0},
                          Case{L"+inf", true, 0.0}, Case{L"-infinity", true, 0.0},
                          Case{L"Infinity", true, 0.0}, Case{L"0x10", true, 0.0},
                          Case{L"1e39", true, 1e39}, Case{L" -2.5e1x", true, -25.0}}) {
        double value = 7.0;
        EXPECT_EQ(kv::ParseSettingNumber(c.text, &value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(ViewLogicTest, ExtensionListJoinAndSplit) {
    EXPECT_EQ(kv::JoinExtensionList({L".nc", L".ncd"}), L"*.nc;*.ncd");
    EXPECT_EQ(kv::JoinExtensionList({}), L"");

    struct Case { const wchar_t* text; std::vector<std::wstring> expected; };
    const std::vector<std::wstring> kept = {L".nc", L".ncd"};
    for (const Case& c : {Case{L"", kept}, Case{L"*.NC;*.Ncd", {L".NC", L".Ncd"}},
                          Case{L" ** ;; ", {}}, Case{L"*.tap nc;*x", {L".tap", L"nc", L"x"}},
                          Case{L";;*.a;;;*.b", {L".a", L".b"}}}) {
        std::vector<std::wstring> list = kept;
        kv::SplitExtensionList(c.text, &list);
        EXPECT_EQ(list, c.expected) << c.text;
    }
    // Only the first 259 characters are split: a token across the limit is cut there.
    std::wstring longText = L"*" + std::wstring(255, L'a') + L";*.nc";
    std::vector<std::wstring> list;
    kv::SplitExtensionList(longText, &list);
    EXPECT_EQ(list, (std::vector<std::wstring>{std::wstring(255, L'a'), L"."}));
}

TEST_F(ViewLogicTest, Keys) {
    PluginEntry plugin;
    plugin.checkName = L"微小送り速度";
    plugin.referenceName = L"微小送り速度[mm/min]";
    EXPECT_EQ(kv::ReferenceValueKey(plugin), L"微小送り速度_微小送り速度[mm/min]");
    EXPECT_EQ(kv::VisibleColumnKey({L"フォルダ名", 1}), L"表示列_フォルダ名");
}

}  // namespace
