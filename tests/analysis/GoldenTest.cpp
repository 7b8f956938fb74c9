// The golden NC files: status and figures bit for bit, and with the real checks their hits and
// detail text; and a run of the worker over a folder that mixes them with bad files.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "analysis/AnalyzeFile.h"
#include "platform/Encoding.h"
#include "tests/analysis/AnalysisTestSupport.h"
#include "tests/support/GoldenFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;
using kvgolden::Hex;

// Numbers go through Hex and are then narrowed to float, the type the analysis works with, so that
// no decimal rounding disturbs the comparison of bits. Plug-ins and the list window are left for
// the caller to fill in.
AnalysisParams ParamsOf(const json& golden) {
    AnalysisParams params;
    const json& s = golden["settings"];
    params.machiningStartPoint = {static_cast<float>(Hex(s["machiningStartPoint"][0])),
                                  static_cast<float>(Hex(s["machiningStartPoint"][1])),
                                  static_cast<float>(Hex(s["machiningStartPoint"][2]))};
    params.rapidFeedrate = static_cast<float>(Hex(s["rapidFeedrate"]));
    params.leastInputIncrement = static_cast<float>(Hex(s["leastInputIncrement"]));
    params.speedBound[0] = static_cast<float>(Hex(s["speedBound"][0]));
    params.speedBound[1] = static_cast<float>(Hex(s["speedBound"][1]));
    return params;
}

// Figures are paired by position, so the golden file must list them in the order of FiguresOf. The
// size check keeps the loop inside both lists, but a failure there returns from this helper only.
void ExpectGoldenFigures(const AnalyzeItem& item, const json& golden, const std::string& name) {
    const std::vector<float> figures = kvtest::FiguresOf(item);
    const json& expected = golden["figures"];
    ASSERT_EQ(figures.size(), expected.size()) << name;
    for (size_t i = 0; i < figures.size(); ++i) {
        const float want = static_cast<float>(Hex(expected[i]["hex"]));
        // Comparing the bytes tells 0.0 from -0.0 and accepts a NaN with the same bits, neither of
        // which == would do.
        EXPECT_EQ(std::memcmp(&figures[i], &want, sizeof(float)), 0)
            << name << " " << expected[i]["name"].get<std::string>() << ": " << figures[i]
            << " want " << want;
    }
}

class Golden : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(Golden, StatusAndFiguresMatchBitForBit) {
    const json golden = kvgolden::Load(GetParam());
    const AnalysisParams params = ParamsOf(golden);
    const std::string file = golden["fileName"].get<std::string>();
    // No hit list and no plug-in, so this test covers the parsing and the figures alone.
    AnalyzeItem item(kv::AnsiToWide(KV_GOLDEN_DIR), kv::AnsiToWide(file), 0);
    AnalyzeFile(params, &item);
    EXPECT_EQ(item.status, kv::AnsiToWide(golden["status"].get<std::string>()));
    ExpectGoldenFigures(item, golden, GetParam());
}

#ifdef KV_HAVE_REAL_CHECKS
// The real checks in the order and with the reference values of the golden file.
std::vector<PluginEntry> RealChecksFor(const json& golden, std::vector<PluginEntry>& loaded) {
    // The entries returned are copies of those in loaded, so the caller must keep loaded until the
    // analysis is over and free it afterwards.
    if (loaded.empty()) LoadPluginsFrom(kv::AnsiToWide(KV_REAL_PLUGIN_DIR), loaded);
    std::vector<PluginEntry> ordered;
    for (const json& plugin : golden["plugins"]) {
        const std::wstring name = kv::AnsiToWide(plugin["checkName"].get<std::string>());
        for (const PluginEntry& entry : loaded) {
            // The golden file decides the order, whatever the order of loading. A check that is
            // not found is left out, and the shorter list then fails the size assertion in the
            // test.
            if (entry.checkName == name) {
                ordered.push_back(entry);
                ordered.back().referenceValue = Hex(plugin["referenceValue"]);
            }
        }
    }
    return ordered;
}

TEST_P(Golden, RealChecksGiveTheHitsAndTheDetailText) {
    const json golden = kvgolden::Load(GetParam());
    std::vector<PluginEntry> loaded;
    AnalysisParams params = ParamsOf(golden);
    params.pluginEntries = RealChecksFor(golden, loaded);
    ASSERT_EQ(params.pluginEntries.size(), golden["plugins"].size());
    AnalyzeItem item(kv::AnsiToWide(KV_GOLDEN_DIR),
                     kv::AnsiToWide(golden["fileName"].get<std::string>()),
                     static_cast<int>(params.pluginEntries.size()));
    AnalyzeFile(params, &item);
    for (size_t i = 0; i < params.pluginEntries.size(); ++i) {
        EXPECT_EQ(item.hits[i], golden["plugins"][i]["hits"].get<std::vector<uint32_t>>())
            << golden["plugins"][i]["name"].get<std::string>();
        EXPECT_EQ(params.pluginEntries[i].referenceName,
                  kv::AnsiToWide(golden["plugins"][i]["referenceName"].get<std::string>()));
    }
    EXPECT_EQ(kv::Utf8ToWide(item.detail), kv::AnsiToWide(golden["detail"].get<std::string>()));
    FreePlugins(loaded);
}
#endif

INSTANTIATE_TEST_SUITE_P(Analysis, Golden, ::testing::ValuesIn(kvgolden::Names()),
                         [](const auto& info) { return "g" + info.param; });

// Every row of a folder that mixes good and bad files ends with its own status, and the good
// ones with the figures of their golden files; the worker goes on past every bad row.
TEST(GoldenMixedFolder, EveryRowEndsWithItsStatusAndFigures) {
    std::setlocale(LC_ALL, "C.UTF-8");
    kvtest::TempFolder folder;
    kvtest::FakeListWindow list;

    // The golden files that share the default start point (0, 0, 200) run in one worker.
    std::vector<std::pair<AnalyzeItem*, json>> good;
    AnalysisParams params;
    bool first = true;
    for (const std::string& name : kvgolden::Names()) {
        json golden = kvgolden::Load(name);
        const AnalysisParams own = ParamsOf(golden);
        // One worker has one set of parameters, so files with another start point cannot join. The
        // feedrate, increment and speed bounds come from the first file kept, so the others need
        // the same values to reach their golden figures.
        if (own.machiningStartPoint.x != 0 || own.machiningStartPoint.y != 0 ||
            own.machiningStartPoint.z != 200)
            continue;
        if (first) params = own, first = false;
        const std::string file = golden["fileName"].get<std::string>();
        std::filesystem::copy_file(std::string(KV_GOLDEN_DIR) + "/" + file, folder.Path(file));
        // The record is owned through a plain pointer that also goes into list.rows, and it is
        // deleted from there at the end.
        good.emplace_back(new AnalyzeItem(folder.wpath(), kv::AnsiToWide(file), 0), std::move(golden));
    }
    ASSERT_GE(good.size(), 3u);

    struct Bad {
        const char* file;
        std::string bytes;
        const wchar_t* status;
    };
    // The bytes are written only for the binary, empty and locked files. In binary.nc the zero
    // unit lies at offset 2, after "G0".
    std::vector<Bad> bad = {{"binary.nc", std::string("G0\0\0X1.\n", 8), L"バイナリファイル"},
                            {"empty.nc", "", L"解析失敗"},
                            {"missing.nc", "", L"ファイルなし"},
                            {"pipe.nc", "", L"エラー"},
                            {"folder.nc", "", L"エラー"}};
    if (::geteuid() != 0) bad.push_back({"locked.nc", "G00 X1.\n", L"エラー"});
    std::vector<AnalyzeItem*> badItems;
    for (const Bad& b : bad) {
        const std::string name = b.file;
        if (name == "pipe.nc") {
            ::mkfifo(folder.Path(name).c_str(), 0600);
        } else if (name == "folder.nc") {
            folder.Folder(name);
        } else if (name != "missing.nc") {
            const std::string path = folder.Write(name, b.bytes);
            if (name == "locked.nc") ::chmod(path.c_str(), 0);
        }
        // missing.nc gets a row like the others although nothing was made for it in the folder.
        badItems.push_back(new AnalyzeItem(folder.wpath(), kv::AnsiToWide(name), 0));
    }
    // Good and bad rows alternate, so the worker must go on after every bad one.
    for (size_t i = 0; i < std::max(good.size(), badItems.size()); ++i) {
        if (i < good.size()) list.rows.push_back(good[i].first);
        if (i < badItems.size()) list.rows.push_back(badItems[i]);
    }

    params.listWindow = &list;
    {
        // The worker lives in its own block, so it is gone before the rows are checked and
        // deleted.
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        // The end message comes up while the worker still runs, so the loop below waits for the
        // thread to end before the exit code is read. The limit of 60 seconds turns a worker that
        // hangs into a failure.
        ASSERT_TRUE(list.endMessageShown.Wait(60000));
        while (worker.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(static_cast<int>(worker.GetExitCode()), kAnalyzeAllDone);
    }
    // The worker has ended, so the records can be read here without a lock.
    for (auto& [item, golden] : good) {
        const std::string name = golden["fileName"].get<std::string>();
        EXPECT_EQ(item->status, kv::AnsiToWide(golden["status"].get<std::string>())) << name;
        ExpectGoldenFigures(*item, golden, name);
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(badItems[i]->status, std::wstring(bad[i].status)) << bad[i].file;
        for (float f : kvtest::FiguresOf(*badItems[i])) EXPECT_EQ(f, 0.0f) << bad[i].file;
    }
    // Good and bad records each stand in the rows once, so this one loop frees both kinds.
    for (AnalyzeItem* item : list.rows) delete item;
}

}  // namespace
