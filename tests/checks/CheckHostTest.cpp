// The plug-ins as the program meets them: found and bound by the host's own discovery in the
// build's plug-in folder, then run on programs that the host's reader made from NC files, so every
// cast inside a plug-in works on the host's objects.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "tests/support/GoldenFiles.h"
#include "tests/support/TempFolder.h"

#include "analysis/PluginHost.h"
#include "model/KvNcCode.h"
#include "model/NcReader.h"
#include "platform/Encoding.h"
#include "tests/checks/ExpectedHits.h"

namespace {

// One row for each plug-in that discovery must bind. library is the name that fixtures and golden
// files use, while checkName is the text that discovery stores in a PluginEntry, so a row joins
// the two. An empty referenceName stands for a check that names no reference value.
struct Expected {
    const char* library;
    const wchar_t* checkName;
    const wchar_t* referenceName;
    double referenceDefault;
};

const Expected kChecks[] = {
    {"Tessolm", L"微小長さ直線", L"微小長さ", 0.001},
    {"Ribbart", L"360度円弧", L"", 0.0},
    {"Quondel", L"過大角度円弧", L"過大角度[deg]", 359.0},
    {"Zumbric", L"最大Z違反", L"最大Z", 1000.0},
    {"Sulvane", L"微小送り速度", L"微小送り速度[mm/min]", 1.0},
};

// The entries that the host's discovery makes of the build's plug-in folder, loaded once.
class HostPlugins : public ::testing::Environment {
public:
    void SetUp() override {
        // The locale is set before the folder is loaded, so that conversions which follow the C
        // locale can yield the Japanese texts of kChecks; the "C" locale in which a program starts
        // does not promise that.
        std::setlocale(LC_ALL, "C.UTF-8");
        LoadPluginsFrom(kv::AnsiToWide(KV_PLUGIN_DIR), s_entries);
    }
    void TearDown() override { FreePlugins(s_entries); }

    // The entry of library, found by its check name; null when discovery did not bind it.
    static const PluginEntry* Find(const std::string& library) {
        // Goes from library to its row in kChecks and from there to the entry with the row's check
        // name. The result points into s_entries, so it is valid only between SetUp and TearDown,
        // and a library without a row gives null.
        for (const Expected& e : kChecks) {
            if (library != e.library) continue;
            for (const PluginEntry& entry : s_entries) {
                if (entry.checkName == e.checkName) return &entry;
            }
        }
        return nullptr;
    }

    // Static because Find is called without an environment object, which belongs to gtest once it
    // is registered.
    static std::vector<PluginEntry> s_entries;
};

std::vector<PluginEntry> HostPlugins::s_entries;
// The variable exists only so that the call runs during static initialization. gtest takes
// ownership of the object, calls SetUp once before the first test and TearDown after the last.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostPlugins);

TEST(HostDiscovery, BindsEveryCheckWithItsTextsAndDefault) {
    // Catches surplus entries, which the loop below would not notice because it looks up the
    // expected names only.
    EXPECT_EQ(HostPlugins::s_entries.size(), std::size(kChecks));
    for (const Expected& e : kChecks) {
        SCOPED_TRACE(e.library);
        const PluginEntry* entry = HostPlugins::Find(e.library);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->module, nullptr);
        EXPECT_NE(entry->checkNcCodeProc, nullptr);
        EXPECT_EQ(entry->referenceName, e.referenceName);
        // Compared without tolerance: the default must be the very double that the literal in
        // kChecks gives.
        EXPECT_EQ(entry->referenceValue, e.referenceDefault);
    }
}

// Reads path with the host's reader under the settings that the analysis uses.
void ReadProgram(const std::string& path, CKvNcCodePtrArray& program, NcPoint start = {0, 0, 200},
                 float rapidFeedrate = 16000.0f, float leastInputIncrement = 0.001f) {
    // The settings go in before the parse, as the reader gets them only through the program
    // object.
    program.machiningStartPoint = start;
    program.rapidFeedrate = rapidFeedrate;
    program.arcTolerance = 0.0f;
    program.leastInputIncrement = leastInputIncrement;
    // ASSERT_EQ returns from the function it stands in without a value, so this helper has to be
    // void and fills the program through its reference.
    ASSERT_EQ(ParseNcFile(path.c_str(), &program), 1) << path;
}

// Calls the check and copies its hits out of the returned block, which the caller has to unlock
// and free. A null block gives an empty list. The answer is tested with EXPECT because ASSERT
// cannot stand in a function that returns a value.
std::vector<uint32_t> Hits(const PluginEntry& entry, CKvNcCodePtrArray& program, double reference) {
    uint32_t count = 0;
    HGLOBAL block = nullptr;
    EXPECT_EQ(entry.checkNcCodeProc(&program, &count, &block, reference), 1);
    std::vector<uint32_t> hits;
    if (block) {
        const auto* indices = static_cast<const uint32_t*>(kv::GlobalLock(block));
        hits.assign(indices, indices + count);
        kv::GlobalUnlock(block);
        kv::GlobalFree(block);
    }
    return hits;
}

// A fixture's first line names the hits of every check with its default reference value:
// "(hits Tessolm:4,5 Ribbart: ... / what the file shows)". A file without it expects none.
std::map<std::string, std::vector<uint32_t>> FixtureHits(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::map<std::string, std::vector<uint32_t>> result;
    // rfind from position 0 can match only at the very start, so this asks whether the line begins
    // with the marker.
    if (line.rfind("(hits ", 0) != 0) return result;
    // Takes the text between the marker and the slash: "(hits Tessolm:4,5 Ribbart: / note)" leaves
    // the words "Tessolm:4,5" and "Ribbart:".
    std::istringstream words(line.substr(6, line.find('/') - 6));
    std::string word;
    while (words >> word) {
        const std::size_t colon = word.find(':');
        // The entry is made even if no index follows the colon, so "Ribbart:" gives an empty list,
        // which the test treats like a check that is not named.
        std::vector<uint32_t>& hits = result[word.substr(0, colon)];
        std::istringstream indices(word.substr(colon + 1));
        std::string index;
        while (std::getline(indices, index, ',')) hits.push_back(std::stoul(index));
    }
    return result;
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    }
    // A directory iterator promises no order; sorting keeps the order of the tests the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kFixtureDir = std::string(KV_SOURCE_DIR) + "/tests/checks/fixtures";

class HostFixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(HostFixtures, ChecksFlagTheBlocksTheFileNames) {
    const std::string path = kFixtureDir + "/" + GetParam() + ".nc";
    CKvNcCodePtrArray program;
    ReadProgram(path, program);
    const auto expected = FixtureHits(path);
    for (const Expected& e : kChecks) {
        SCOPED_TRACE(e.library);
        const PluginEntry* entry = HostPlugins::Find(e.library);
        ASSERT_NE(entry, nullptr);
        // A check that the first line does not name is still run and must find nothing, so an
        // unexpected hit fails the test too.
        const auto found = expected.find(e.library);
        EXPECT_EQ(Hits(*entry, program, entry->referenceValue),
                  found == expected.end() ? std::vector<uint32_t>{} : found->second);
    }
}

// The file's stem becomes the test name, so it may hold only ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, HostFixtures, ::testing::ValuesIn(FilesIn(kFixtureDir, ".nc")),
                         [](const auto& info) { return info.param; });

// Every golden file read by the host's reader under its own settings.
using kvgolden::Hex;
using kvgolden::HexFloat;

class HostGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(HostGolden, ChecksFlagTheGoldenBlocks) {
    std::ifstream in(std::string(KV_GOLDEN_DIR) + "/" + GetParam() + ".json");
    const nlohmann::json golden = nlohmann::json::parse(in);
    const nlohmann::json& settings = golden.at("settings");
    const nlohmann::json& start = settings.at("machiningStartPoint");
    CKvNcCodePtrArray program;
    ReadProgram(std::string(KV_GOLDEN_DIR) + "/" + GetParam() + ".nc", program,
                {HexFloat(start.at(0)), HexFloat(start.at(1)), HexFloat(start.at(2))},
                HexFloat(settings.at("rapidFeedrate")), HexFloat(settings.at("leastInputIncrement")));
    // Hits are block indices, so comparing them has a meaning only if the reader made as many
    // blocks as the golden file records.
    ASSERT_EQ(program.size(), golden.at("blockCount").get<std::size_t>());
    // Runs the plug-ins that the golden file lists, each with the reference value recorded there
    // in place of its default.
    for (const nlohmann::json& plugin : golden.at("plugins")) {
        const std::string library = plugin.at("name").get<std::string>();
        SCOPED_TRACE(library);
        const PluginEntry* entry = HostPlugins::Find(library);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Hits(*entry, program, Hex(plugin.at("referenceValue"))),
                  plugin.at("hits").get<std::vector<uint32_t>>());
    }
}

// The "g" is part of the test name only; GetParam still gives the bare name from which the paths
// are built.
INSTANTIATE_TEST_SUITE_P(Golden, HostGolden, ::testing::ValuesIn(kvgolden::Names()),
                         [](const auto& info) { return "g" + info.param; });

// Random NC files, read by the host's reader, against the rules computed apart from the plug-ins.
TEST(HostRandomFiles, ChecksMatchAnIndependentComputation) {
    // The fixed seed gives the same files on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(621);
    const char* const modes[] = {"G00", "G01", "G02", "G03", "G17", "G18", "G19", "G90", "G91", ""};
    // The values lie on and around the default references: 0.0005 is below the 0.001 of Tessolm,
    // 999.999 just under the 1000 of Zumbric. The feeds do the same around 1.
    const char* const values[] = {"0.", "0.0005", "0.001", "-0.001", "5.", "-5.", "10.", "1000.", "999.999"};
    const char* const feeds[] = {"F0.", "F0.5", "F1.", "F1.5", "F600.", ""};
    const char* const letters = "XYZIJK";
    const double references[] = {0.0, 0.001, 1.0, 90.0, 359.0, 1000.0, 16000.0, -1.0};
    auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    kvtest::TempFolder folder;
    for (int round = 0; round < 30; ++round) {
        std::ostringstream text;
        const int lines = std::uniform_int_distribution<int>(1, 80)(random);
        for (int line = 0; line < lines; ++line) {
            text << pick(modes);
            // Up to four words, drawn independently, so a letter can occur twice in a block or not
            // at all.
            for (int w = std::uniform_int_distribution<int>(0, 4)(random); w > 0; --w) {
                text << ' ' << letters[std::uniform_int_distribution<int>(0, 5)(random)]
                     << pick(values);
            }
            text << ' ' << pick(feeds) << (line % 7 == 3 ? " (note)" : "") << '\n';
        }
        const std::string path = folder.Write("random.nc", text.str());
        CKvNcCodePtrArray program;
        ReadProgram(path, program);
        for (const Expected& e : kChecks) {
            const PluginEntry* entry = HostPlugins::Find(e.library);
            ASSERT_NE(entry, nullptr);
            // Drawn for each check from the whole list, so a check also meets values meant for
            // another. The draw advances the shared generator: a new row in kChecks changes all
            // files after the first round.
            const double reference = pick(references);
            ASSERT_EQ(Hits(*entry, program, reference),
                      kvtest::ExpectedHits(e.library, program, reference))
                << e.library << " " << reference << " on\n" << text.str();
        }
    }
}

}  // namespace
