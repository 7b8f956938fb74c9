#include <gtest/gtest.h>

#include "analysis/AnalyzeItem.h"
#include "tests/analysis/AnalysisTestSupport.h"

namespace {

TEST(AnalyzeItem, NewRecordWaitsWithZeroFiguresAndOneEmptyListPerPlugin) {
    const AnalyzeItem item(L"/data/nc", L"part.nc", 3);
    EXPECT_EQ(item.folder, L"/data/nc");
    EXPECT_EQ(item.fileName, L"part.nc");
    EXPECT_EQ(item.status, std::wstring(L"解析待ち"));
    const std::vector<float> figures = kvtest::FiguresOf(item);
    ASSERT_EQ(figures.size(), 56u);
    for (float f : figures) EXPECT_EQ(f, 0.0f);
    ASSERT_EQ(item.hits.size(), 3u);
    for (const auto& list : item.hits) EXPECT_TRUE(list.empty());
    EXPECT_TRUE(item.detail.empty());
}

TEST(AnalyzeItem, WithoutPluginsHasNoHitListBeforeOrAfterReset) {
    AnalyzeItem item(L"d", L"f.nc", 0);
    EXPECT_TRUE(item.hits.empty());
    item.Reset();
    EXPECT_TRUE(item.hits.empty());
}

TEST(AnalyzeItem, ResetReturnsAnAnalysedRecordToWaiting) {
    AnalyzeItem item(L"/x", L"y.nc", 2);
    item.status = L"解析済み";
    item.hits[0] = {1, 5};
    item.hits[1] = {7};
    item.detail = "--a--\r\n00002 | X1\r\n";
    kvtest::SetAllFigures(item, 1.5f);
    item.Reset();
    EXPECT_EQ(item.folder, L"/x");
    EXPECT_EQ(item.fileName, L"y.nc");
    EXPECT_EQ(item.status, std::wstring(kStatusWaiting));
    ASSERT_EQ(item.hits.size(), 2u);
    EXPECT_TRUE(item.hits[0].empty());
    EXPECT_TRUE(item.hits[1].empty());
    EXPECT_TRUE(item.detail.empty());
    for (float f : kvtest::FiguresOf(item)) EXPECT_EQ(f, 0.0f);
}

TEST(AnalyzeItem, AssignmentCopiesTheHitListsDeeply) {
    AnalyzeItem source(L"a", L"b.nc", 1);
    source.hits[0] = {3, 4};
    source.detail = u8"テキスト";
    AnalyzeItem copy(L"c", L"d.nc", 0);
    copy = source;
    copy.hits[0].push_back(9);
    copy.hits[0][0] = 0;
    EXPECT_EQ(source.hits[0], (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(copy.fileName, L"b.nc");
    EXPECT_EQ(copy.detail, u8"テキスト");
}

}  // namespace
