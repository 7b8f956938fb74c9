// Out of memory anywhere in the analysis of one file: the row ends "解析失敗" with nothing else
// written, all that the analysis held is released, and the worker goes on with the next row.
// This binary replaces the global allocation functions with the failing ones of
// tests/support/FailingNew.h. The checks are stand-ins that take nothing from operator new, so
// that every failure is the host's own.
#include <dirent.h>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "analysis/AnalyzeFile.h"
#include "analysis/ThreadControl.h"
#include "platform/Encoding.h"
#include "tests/analysis/AnalysisTestSupport.h"
#include "tests/support/FailingNew.h"
#include "tests/support/TempFolder.h"

namespace {

using kvtest::g_liveNews;
using kvtest::g_newCountdown;
using kvtest::g_newFailFrom;
using kvtest::StandInCheck;
using kvtest::TempFolder;

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

class AnalyzeFileOutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        params.pluginEntries = {StandInCheck::Entry(L"微小送り速度"), StandInCheck::Entry(L"二")};
    }
    void TearDown() override {
        g_newCountdown = -1;
        g_newFailFrom = 0;
    }

    AnalyzeItem* NewItem(const std::wstring& name) const {
        return new AnalyzeItem(folder.wpath(), name, static_cast<int>(params.pluginEntries.size()));
    }

    TempFolder folder;
    AnalysisParams params;
};

// Every allocation of the analysis fails once, one after another: each time the row ends
// "解析失敗" with nothing else written and nothing left allocated or open, or (where only room
// to spare was asked for) analysed in full, until the analysis makes fewer allocations than the
// countdown.
TEST_F(AnalyzeFileOutOfMemory, AnyFailedAllocationEndsTheRowAndReleasesEverything) {
    folder.Write("g.nc", u8"G01 X1. F100\n(仕上げ加工の始まり)\nX2. Y3.\nX4.\n");
    const std::string lines = u8"00001 | G01 X1. F100\r\n00002 | (仕上げ加工の始まり)\r\n"
                              u8"00003 | X2. Y3.\r\n00004 | X4.\r\n";
    const std::string analysed = u8"--微小送り速度--\r\n" + lines + u8"--二--\r\n" + lines;
    {
        // The first analysis sets up what lives for the process.
        std::unique_ptr<AnalyzeItem> warm(NewItem(L"g.nc"));
        ASSERT_EQ(AnalyzeFile(params, warm.get()), 1);
    }
    int failed = 0;
    bool reached = true;
    for (long n = 0; reached && n < 100000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        std::unique_ptr<AnalyzeItem> item(NewItem(L"g.nc"));
        const long live = g_liveNews;
        const int descriptors = OpenDescriptors();
        g_newCountdown = n;
        const int result = AnalyzeFile(params, item.get());
        reached = g_newCountdown < 0;
        g_newCountdown = -1;
        if (result == 1) {
            EXPECT_EQ(item->status, std::wstring(kStatusAnalyzed));
            EXPECT_EQ(item->hits[1], (std::vector<uint32_t>{0, 1, 2, 3}));
            EXPECT_EQ(item->detail, analysed);
            continue;
        }
        ++failed;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(item->status, std::wstring(kStatusParseFailed));
        for (float f : kvtest::FiguresOf(*item)) ASSERT_EQ(f, 0.0f);
        for (const auto& hits : item->hits) EXPECT_TRUE(hits.empty());
        EXPECT_TRUE(item->detail.empty());
        EXPECT_EQ(g_liveNews, live) << "left allocated";
        EXPECT_EQ(OpenDescriptors(), descriptors) << "left open";
    }
    EXPECT_FALSE(reached) << "the analysis never went through";
    EXPECT_GT(failed, 0);
}

// Memory that runs out in the detail of a large program ends that row, and the run goes on with
// the next one, which is analysed in full.
TEST_F(AnalyzeFileOutOfMemory, RunGoesOnWithTheNextRow) {
    std::string large = "G01 X1. F100\n";
    for (int i = 0; i < 70000; ++i) large += (i & 1) ? "X1. Y2.\n" : "X3. Y4.\n";
    folder.Write("large.nc", large);
    folder.Write("small.nc", "G01 X1. F100\nX2.\n");
    kvtest::FakeListWindow list;
    list.rows = {NewItem(L"large.nc"), NewItem(L"small.nc")};
    params.listWindow = &list;
    // The reader's largest allocation is the block array of 560 KB; the detail of the large
    // program grows beyond 1 MB.
    g_newFailFrom = 1 << 20;
    {
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        ASSERT_TRUE(list.endMessageShown.Wait(20000));
    }
    g_newFailFrom = 0;
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusParseFailed));
    EXPECT_TRUE(list.rows[0]->detail.empty());
    for (const auto& hits : list.rows[0]->hits) EXPECT_TRUE(hits.empty());
    EXPECT_EQ(list.rows[1]->status, std::wstring(kStatusAnalyzed));
    EXPECT_EQ(list.rows[1]->hits[0], (std::vector<uint32_t>{0, 1}));
    for (AnalyzeItem* item : list.rows) delete item;
}

}  // namespace
