/*
 * Fills temporary folders with test plug-ins and other things and checks which of them
 * LoadPluginsFrom turns into entries, in what order and with what texts. The fixture holds the
 * list of entries and frees it after each test. The order is checked in two ways: once against
 * names written out in the test, and once against the directory listing. The last test goes
 * through LoadPlugins and the real folder beside the program.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "analysis/PluginHost.h"
#include "platform/FileSystem.h"
#include "tests/analysis/AnalysisTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kvtest::CopyTestPlugin;
using kvtest::TempFolder;

class PluginHost : public ::testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
    // Also runs after a test that has freed the entries itself; the list is empty by then, so
    // nothing is unloaded twice.
    void TearDown() override { FreePlugins(entries); }

    // The names of the folder that discovery is expected to keep, in listing order.
    std::vector<std::wstring> ListedNames(const std::set<std::wstring>& usable) const {
        std::vector<std::wstring> names;
        // The expected order is taken from the listing itself, so the caller names only the files
        // that should be kept, in any order.
        kv::ListDirectory(folder.wpath(), &names);
        std::vector<std::wstring> kept;
        for (const auto& name : names) {
            if (usable.count(name)) kept.push_back(name);
        }
        return kept;
    }

    TempFolder folder;
    std::vector<PluginEntry> entries;
};

// Maps each entry back to its file by the check name that the test plug-ins give.
std::wstring FileOfCheck(const PluginEntry& entry) {
    if (entry.checkName == L"微小長さ直線") return L"FlagShort.so";
    if (entry.checkName == L"360度円弧") return L"FlagCircle.so";
    if (entry.checkName == L"CountNoHandle") return L"CountNoHandle.so";
    if (entry.checkName == L"BeyondProgram") return L"BeyondProgram.so";
    if (entry.checkName == L"Failing") return L"Failing.so";
    // InfoZero gives no texts, so an empty check name can mean only that library here. An unknown
    // name becomes "?", which matches no file and fails the comparison.
    if (entry.checkName.empty()) return L"InfoZero.so";
    return L"?";
}

// The plug-ins, and with them their columns and settings keys, come in the order of their file
// names as the file system of Windows lists them, not in the order they were copied in.
TEST_F(PluginHost, LoadsInTheOrderOfTheFileNames) {
    // The names show how letters are compared. Upper and lower case count as equal, so Alpha comes
    // before beta, and the underscore sorts after the letters, so _last is at the end. Plain byte
    // order would put _last between Alpha and beta, and comparing in lower case would put it
    // first.
    CopyTestPlugin("FlagShort", folder.path(), "zeta.so");
    CopyTestPlugin("CountNoHandle", folder.path(), "_last.so");
    CopyTestPlugin("FlagCircle", folder.path(), "Alpha.so");
    CopyTestPlugin("Failing", folder.path(), "beta.so");
    LoadPluginsFrom(folder.wpath(), entries);
    std::vector<std::wstring> checks;
    for (const PluginEntry& entry : entries) checks.push_back(entry.checkName);
    EXPECT_EQ(checks, (std::vector<std::wstring>{L"360度円弧", L"Failing", L"微小長さ直線",
                                                 L"CountNoHandle"}));
}

TEST_F(PluginHost, KeepsExactlyTheLibrariesWithBothExportsInListingOrder) {
    for (const char* name : {"FlagShort", "FlagCircle", "NoCheck", "NoInfo", "InfoZero",
                             "CountNoHandle", "BeyondProgram", "Failing", "Unresolved"}) {
        CopyTestPlugin(name, folder.path());
    }
    // Things in the folder that are not plug-ins.
    folder.Write("notes.txt", "not a library");
    folder.Write("garbage.so", std::string(4096, '\x7f'));
    folder.Write("empty.so", "");
    const std::string real = kvtest::ReadFileBytes(std::string(KV_TEST_PLUGIN_DIR) + "/FlagShort.so");
    folder.Write("truncated.so", real.substr(0, 64));  // the ELF header alone
    // A folder whose name ends in .so is neither loaded nor searched, so the valid library inside
    // must not appear. The hidden file and the .bak copy are valid libraries too and are left out
    // for their names alone.
    CopyTestPlugin("FlagShort", folder.Folder("folder.so"), "inner.so");
    CopyTestPlugin("FlagShort", folder.path(), ".hidden.so");
    CopyTestPlugin("FlagShort", folder.path(), "FlagShort.so.bak");
    // A pipe without a writer would block a plain open for reading, so discovery has to pass over
    // it without waiting.
    ASSERT_EQ(::mkfifo(folder.Path("pipe.so").c_str(), 0600), 0);

    LoadPluginsFrom(folder.wpath(), entries);

    // NoCheck, NoInfo and Unresolved are missing here on purpose. InfoZero stays, since a library
    // counts by its exports and not by the answer of GetPluginInfo.
    const auto expected = ListedNames({L"FlagShort.so", L"FlagCircle.so", L"InfoZero.so",
                                       L"CountNoHandle.so", L"BeyondProgram.so", L"Failing.so"});
    // The lambda runs only on failure and lists the check names that were found. Stopping here
    // also keeps expected[i] below within range.
    ASSERT_EQ(entries.size(), expected.size()) << [&] {
        std::string names;
        for (const auto& e : entries) names += kv::ToNativePath(e.checkName) + ";";
        return names;
    }();
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(FileOfCheck(entries[i]), expected[i]) << "entry " << i;
        EXPECT_NE(entries[i].module, nullptr);
        EXPECT_NE(entries[i].checkNcCodeProc, nullptr);
    }
}

TEST_F(PluginHost, TakesTheTextsAndDefaultThatGetPluginInfoGives) {
    CopyTestPlugin("FlagShort", folder.path());
    CopyTestPlugin("FlagCircle", folder.path());
    CopyTestPlugin("InfoZero", folder.path());
    LoadPluginsFrom(folder.wpath(), entries);
    ASSERT_EQ(entries.size(), 3u);
    for (const PluginEntry& entry : entries) {
        // Entries are told apart by check name, so this test does not depend on the loading order.
        const std::wstring file = FileOfCheck(entry);
        if (file == L"FlagShort.so") {
            EXPECT_EQ(entry.referenceName, L"微小長さ");
            EXPECT_EQ(entry.referenceValue, 0.001);
        } else if (file == L"FlagCircle.so") {
            // A reference-value name of a single NUL: the check has no reference value.
            EXPECT_TRUE(entry.referenceName.empty());
            EXPECT_EQ(entry.referenceValue, 0.0);
        } else {
            // GetPluginInfo answered 0: still listed, with empty names and a defined value.
            EXPECT_EQ(file, L"InfoZero.so");
            EXPECT_TRUE(entry.referenceName.empty());
            EXPECT_EQ(entry.referenceValue, 0.0);
        }
    }
}

TEST_F(PluginHost, TwoLibrariesWithTheSameCheckNameAreTwoEntries) {
    CopyTestPlugin("FlagShort", folder.path(), "one.so");
    // The extension is in capitals, so this also shows that its case does not matter.
    CopyTestPlugin("FlagShort", folder.path(), "two.SO");
    LoadPluginsFrom(folder.wpath(), entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].checkName, entries[1].checkName);
    // Two files give two modules even with the same content, so each entry has a handle of its own
    // to free.
    EXPECT_NE(entries[0].module, entries[1].module);
}

TEST_F(PluginHost, MissingOrEmptyFolderGivesNoEntry) {
    // LoadPluginsFrom appends to the list, so the three calls can share one: it must still be
    // empty after each of them.
    LoadPluginsFrom(folder.Path(L"none"), entries);
    EXPECT_TRUE(entries.empty());
    LoadPluginsFrom(folder.wpath(), entries);
    EXPECT_TRUE(entries.empty());
    LoadPluginsFrom(L"", entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(PluginHost, FreePluginsUnloadsAndEmptiesTheList) {
    CopyTestPlugin("FlagShort", folder.path());
    LoadPluginsFrom(folder.wpath(), entries);
    ASSERT_EQ(entries.size(), 1u);
    // The copy keeps its module handles and function pointers after the unloading, but they no
    // longer lead anywhere. Only its size may be used.
    const std::vector<PluginEntry> copy = entries;  // copies never unload
    FreePlugins(entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(copy.size(), 1u);
}

TEST_F(PluginHost, LoadPluginsReadsThePluginsFolderBesideTheProgram) {
    const kv::PathParts program = kv::SplitPath(kv::GetModulePath());
    const std::filesystem::path plugins =
        std::filesystem::path(kv::ToNativePath(program.dir)) / "plugins";
    // The test deletes the folder with all it holds, so it must never run on one that it did not
    // make.
    if (std::filesystem::exists(plugins)) GTEST_SKIP() << "a plugins folder exists already";
    std::error_code error;
    if (!std::filesystem::create_directory(plugins, error)) {
        GTEST_SKIP() << "cannot make a plugins folder beside the test program";
    }
    CopyTestPlugin("FlagCircle", plugins.string());
    LoadPlugins(entries);
    // Removed before the checks, so a failed assertion does not leave a folder behind that would
    // make the next run skip. The loaded library stays usable after its file is gone.
    std::filesystem::remove_all(plugins);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].checkName, L"360度円弧");
}

}  // namespace
