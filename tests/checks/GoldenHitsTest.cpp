// The hits of every golden file, from its block table through the built plug-ins: the program is
// rebuilt block by block with the stored floats, so the checks see exactly what the reader gave.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/checks/CheckPlugins.h"
#include "tests/checks/ProgramBuilder.h"
#include "tests/support/GoldenFiles.h"

namespace kvtest {
namespace {

using nlohmann::json;
using kvgolden::Hex;
using kvgolden::HexFloat;
using kvgolden::HexPoint;
using kvgolden::HexWord;


// Uses up the handle: the text is copied out while the block is locked, then the block is freed.
// Each handle from getPluginInfo may therefore be passed here only once.
std::string BlockText(HGLOBAL block) {
    std::string text(static_cast<const char*>(kv::GlobalLock(block)));
    kv::GlobalUnlock(block);
    kv::GlobalFree(block);
    return text;
}

class GoldenHits : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenHits, EveryCheckFlagsTheGoldenBlocks) {
    std::ifstream in(std::string(KV_GOLDEN_DIR) + "/" + GetParam() + ".json");
    ASSERT_TRUE(in) << GetParam();
    const json golden = json::parse(in);

    std::vector<BlockSpec> blocks;
    // Row order has to be kept, since the golden hits are indices into this table. A missing key
    // makes at() throw, which fails the test instead of running it on defaults.
    for (const json& row : golden.at("blockTable")) {
        BlockSpec b;
        b.kind = row.at("kind").get<int>();
        b.modal = HexWord(row.at("modal"));
        b.end = HexPoint(row.at("end"));
        b.feed = HexFloat(row.at("feed"));
        // Only arc rows are asked for these keys; other kinds keep the zeros of BlockSpec.
        if (b.kind == NCTYPE_ARC) {
            b.center = HexPoint(row.at("center"));
            b.radius = HexFloat(row.at("radius"));
            b.startAngle = HexFloat(row.at("startAngle"));
            b.sweep = HexFloat(row.at("sweepAngle"));
        }
        blocks.push_back(b);
    }
    auto program = MakeProgram(blocks, HexPoint(golden.at("settings").at("machiningStartPoint")));

    for (const json& plugin : golden.at("plugins")) {
        const std::string library = plugin.at("name").get<std::string>();
        SCOPED_TRACE(library);
        const LoadedCheck* check = FindCheck(library);
        ASSERT_NE(check, nullptr);

        HGLOBAL name = nullptr;
        HGLOBAL reference = nullptr;
        double value = 0.0;
        ASSERT_EQ(check->getPluginInfo(&name, &reference, &value), 1);
        EXPECT_EQ(BlockText(name), plugin.at("checkName").get<std::string>());
        EXPECT_EQ(BlockText(reference), plugin.at("referenceName").get<std::string>());

        // The run takes the reference stored in the golden file, not the default that
        // getPluginInfo has just put in value.
        const CheckResult result = RunCheck(*check, program.get(), Hex(plugin.at("referenceValue")));
        EXPECT_EQ(result.answer, 1);
        EXPECT_EQ(result.hits, plugin.at("hits").get<std::vector<uint32_t>>());
        // The count is reported apart from the list, so the two are also compared with each other.
        EXPECT_EQ(result.count, result.hits.size());
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the golden names must
// keep to them.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenHits, ::testing::ValuesIn(kvgolden::Names()),
                         [](const auto& info) { return "g" + info.param; });

}  // namespace
}  // namespace kvtest
