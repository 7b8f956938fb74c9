// Every golden NC file read and measured with the settings of its .json: the block table and the
// 56 figures of the result record must match bit for bit.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "model/KvNcCode.h"
#include "model/NcMetrics.h"
#include "model/NcProgram.h"
#include "model/NcReader.h"
#include "tests/support/GoldenFiles.h"

namespace {

using nlohmann::json;
using kvgolden::HexFloat;
using kvgolden::HexPoint;
using kvgolden::HexWord;


// The 56 figures in the order of the result record.
std::vector<float> Figures(const CKvNcCodePtrArray& program, const float bounds[2]) {
    // ModeValues holds four numbers, one per motion mode, and SpeedClassValues three, one per
    // speed class. The order of the appends below is the contract with the golden list: entry i of
    // the result is compared with entry i of its figures, so a new figure must go in at the same
    // place here, in FusedFigures and in the golden files.
    std::vector<float> f;
    const ModeValues timeByMode = GetTimeByMode(program);
    const SpeedClassValues timeBySpeed = GetTimeBySpeed(program, bounds);
    const ModeValues lengthByMode = GetLengthByMode(program);
    const SpeedClassValues lengthBySpeed = GetLengthBySpeed(program, bounds);
    // Indices 0 to 2 take the minima of X, Y and Z and 3 to 5 the maxima, while the call takes its
    // arguments in min/max pairs per axis. That is why the arguments jump between 0, 3, 1, 4, 2
    // and 5.
    ModeValues m[6];
    GetRangeByMode(program, m[0], m[3], m[1], m[4], m[2], m[5]);  // minX minY minZ maxX maxY maxZ
    SpeedClassValues s[6];
    GetRangeBySpeed(program, bounds, s[0], s[3], s[1], s[4], s[2], s[5]);
    for (float v : timeByMode.values) f.push_back(v);
    for (float v : timeBySpeed.values) f.push_back(v);
    for (float v : lengthByMode.values) f.push_back(v);
    for (float v : lengthBySpeed.values) f.push_back(v);
    // The sums gave 4 + 3 + 4 + 3 = 14 figures; the extents add 6 * 4 = 24 by mode and 6 * 3 = 18
    // by speed class, which makes 56.
    for (const ModeValues& g : m)
        for (float v : g.values) f.push_back(v);
    for (const SpeedClassValues& g : s)
        for (float v : g.values) f.push_back(v);
    return f;
}

// The same figures, in the same order, from the single pass.
std::vector<float> FusedFigures(const CKvNcCodePtrArray& program, const float bounds[2]) {
    ProgramMeasures m;
    MeasureProgram(program, bounds, &m);
    std::vector<float> f;
    // Generic because the groups by mode and by speed class are different types; both only need an
    // array called values.
    auto append = [&f](const auto& group) {
        f.insert(f.end(), std::begin(group.values), std::end(group.values));
    };
    append(m.timeByMode);
    append(m.timeBySpeed);
    append(m.lengthByMode);
    append(m.lengthBySpeed);
    // Minima before maxima, as in m[0] to m[5] of Figures. Taking the fields in min/max pairs
    // instead would shift the figures against the golden list.
    for (const ModeValues* g : {&m.minXByMode, &m.minYByMode, &m.minZByMode, &m.maxXByMode,
                                &m.maxYByMode, &m.maxZByMode})
        append(*g);
    for (const SpeedClassValues* g : {&m.minXBySpeed, &m.minYBySpeed, &m.minZBySpeed,
                                      &m.maxXBySpeed, &m.maxYBySpeed, &m.maxZBySpeed})
        append(*g);
    return f;
}

// The parameter is the path of a golden pair below KV_GOLDEN_DIR, without its extension: the test
// adds .json for the expectations and .nc for the program.
class GoldenTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, BlocksAndFiguresMatchBitForBit) {
    const std::string base = std::string(KV_GOLDEN_DIR) + "/" + GetParam();
    std::ifstream in(base + ".json");
    // Ends the test with the path of the file, where json::parse would throw a parse error on the
    // empty stream.
    ASSERT_TRUE(in) << base << ".json";
    const json golden = json::parse(in);
    const json& settings = golden["settings"];

    CKvNcCodePtrArray program;
    // The settings go into the program before the read, since ParseNcFile gets nothing but the
    // path and the program. With tolerance 0 the arcs must come out without a points array, which
    // the end of the block loop checks.
    SetArcTolerance(program, 0.0f);
    SetRapidFeedrate(program, HexFloat(settings["rapidFeedrate"]));
    SetMachiningStartPoint(program, HexPoint(settings["machiningStartPoint"]));
    program.leastInputIncrement = HexFloat(settings["leastInputIncrement"]);
    const float bounds[2] = {HexFloat(settings["speedBound"][0]), HexFloat(settings["speedBound"][1])};

    const int result = ParseNcFile((base + ".nc").c_str(), &program);
    ASSERT_EQ(golden["status"].get<std::string>(), "解析済み");
    ASSERT_EQ(result, 1);
    // This count and the table size are asserted, not just expected, because the loop indexes both
    // by i and operator[] on a const json array does not check its range.
    ASSERT_EQ(program.size(), golden["blockCount"].get<size_t>());

    const json& table = golden["blockTable"];
    ASSERT_EQ(table.size(), program.size());
    for (size_t i = 0; i < program.size(); ++i) {
        const json& row = table[i];
        const CKvNcCode* block = program[i];
        // Names the block in the messages of every check of this pass of the loop and is dropped
        // when the pass ends.
        SCOPED_TRACE("block " + std::to_string(i) + ": " + row["text"].get<std::string>());
        // A different kind ends the test here, as the fields read further down depend on it.
        ASSERT_EQ(block->GetType(), row["kind"].get<int>());
        EXPECT_EQ(std::string(block->text), row["text"].get<std::string>());
        EXPECT_EQ(block->modalFlags, HexWord(row["modal"]));
        EXPECT_EQ(block->wordFlags, HexWord(row["words"]));
        // Bits are compared, not values: == would take 0.0 and -0.0 for equal and would fail on
        // two identical NaNs.
        EXPECT_EQ(FloatBits(block->feedrate), FloatBits(HexFloat(row["feed"])));
        const NcPoint end = HexPoint(row["end"]);
        EXPECT_EQ(FloatBits(block->endPoint.x), FloatBits(end.x));
        EXPECT_EQ(FloatBits(block->endPoint.y), FloatBits(end.y));
        EXPECT_EQ(FloatBits(block->endPoint.z), FloatBits(end.z));
        if (block->GetType() != NCTYPE_ARC) continue;
        // GetType only reports a number; the cast proves that the object really is an arc before
        // its own fields are read.
        const auto* arc = dynamic_cast<const CKvNcCodeArc*>(block);
        ASSERT_NE(arc, nullptr);
        const NcPoint center = HexPoint(row["center"]);
        EXPECT_EQ(FloatBits(arc->center.x), FloatBits(center.x));
        EXPECT_EQ(FloatBits(arc->center.y), FloatBits(center.y));
        EXPECT_EQ(FloatBits(arc->center.z), FloatBits(center.z));
        EXPECT_EQ(FloatBits(arc->radius), FloatBits(HexFloat(row["radius"])));
        EXPECT_EQ(FloatBits(arc->startAngle), FloatBits(HexFloat(row["startAngle"])));
        EXPECT_EQ(FloatBits(arc->sweepAngle), FloatBits(HexFloat(row["sweepAngle"])));
        EXPECT_TRUE(arc->points.empty());
    }

    const std::vector<float> figures = Figures(program, bounds);
    const std::vector<float> fused = FusedFigures(program, bounds);
    const json& expected = golden["figures"];
    // Both lists must be as long as the golden one, because the loop below runs over figures but
    // uses the same index in all three.
    ASSERT_EQ(expected.size(), figures.size());
    ASSERT_EQ(expected.size(), fused.size());
    for (size_t i = 0; i < figures.size(); ++i) {
        // Both ways of measuring are held against the same golden bits, so passing also proves
        // that they agree with each other. EXPECT lets one run list every figure that differs.
        const float want = HexFloat(expected[i]["hex"]);
        EXPECT_EQ(FloatBits(figures[i]), FloatBits(want))
            << expected[i]["name"].get<std::string>() << ": got " << figures[i] << ", golden "
            << want;
        EXPECT_EQ(FloatBits(fused[i]), FloatBits(want))
            << expected[i]["name"].get<std::string>() << " (single pass): got " << fused[i]
            << ", golden " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(GoldenFiles, GoldenTest, testing::ValuesIn(kvgolden::Names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // refuses duplicates. A name such as a-b.1 becomes _a_b_1, so two
                             // files whose names differ only in punctuation would collide.
                             std::string name = "_" + info.param;
                             // The cast in the test below matters for names beyond ASCII: isalnum
                             // is undefined for negative values other than EOF, which a plain char
                             // can hold.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
