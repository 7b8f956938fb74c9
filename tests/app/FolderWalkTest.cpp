// Which paths become rows and how folders are walked, on real temporary folders.
#include "app/FolderWalk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <functional>

#include "tests/support/TempFolder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// A list that starts with `existing` rows and records the paths of the rows added.
class FakeList : public kv::FolderWalkTarget {
public:
    // Rows counted in `existing` have no paths. They only raise the count, so a test can start
    // near the row limit without inserting a thousand files.
    explicit FakeList(int existing = 0) : existing(existing) {}
    int GetRowCount() override { return existing + static_cast<int>(added.size()); }
    int InsertFileItem(const std::wstring& path) override {
        // The hook runs before the refusal check and before the path is recorded. It therefore
        // also sees refused offers, and `added` does not yet hold the path it is given.
        if (onInsert) onInsert(path);
        if (refuse) return -1;
        added.push_back(path);
        // The new row's index counts the existing rows too: with 1000 of them the first added path
        // gets 1000. A refusal gives -1 and leaves the count as it was.
        return GetRowCount() - 1;
    }
    void ShowRowLimitMessage() override { ++messages; }

    int existing;
    bool refuse = false;
    int messages = 0;
    std::vector<std::wstring> added;
    std::function<void(const std::wstring&)> onInsert;
};

class FolderWalkTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may change `options` freely. The
    // locale belongs to the whole process and is therefore set again each time.
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        options.extensions = {L".nc", L".ncd"};
    }
    // Each call uses a new walk, so only the list carries state from one call to the next. The
    // tests expect 1 for a walked folder, even one that adds nothing, and for a file the extension
    // filter leaves out. They expect 0 for a missing path or a single file the list cannot take.
    int Add(const std::wstring& path, FakeList& list) {
        kv::FolderWalk walk(options, list);
        return walk.AddPath(path, 0);
    }

    kvtest::TempFolder tmp;
    kv::FolderWalkOptions options;
};

TEST_F(FolderWalkTest, ListHoldsOneRowMoreThanTheLimit) {
    tmp.Write(L"a.nc");
    tmp.Write(L"b.nc");
    tmp.Write(L"c.nc");
    // At 1000 rows a.nc is still taken, which makes 1001. b.nc and c.nc then find the list over
    // the limit, and each call shows its own message.
    FakeList list(1000);
    EXPECT_EQ(Add(tmp.Path(L"a.nc"), list), 1);
    EXPECT_EQ(Add(tmp.Path(L"b.nc"), list), 0);
    EXPECT_EQ(Add(tmp.Path(L"c.nc"), list), 0);
    EXPECT_THAT(list.added, ElementsAre(tmp.Path(L"a.nc")));
    EXPECT_EQ(list.messages, 2);  // once per refused file
}

TEST_F(FolderWalkTest, FolderWalkStopsAtTheLimitWithOneMessage) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/b.nc");
    tmp.Write(L"d/c.nc");
    FakeList list(1000);
    // a.nc brings the count to 1001 and b.nc meets the limit, which ends the folder before c.nc is
    // tried. The result is still 1, unlike that of a single file refused at the limit.
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_EQ(list.added.size(), 1u);
    EXPECT_EQ(list.messages, 1);
}

// The rows of a folder come in name order, so the files kept at the limit are the first names,
// and a sub-folder is walked at its place among the names.
TEST_F(FolderWalkTest, FolderRowsComeInNameOrderUpToTheLimit) {
    for (const wchar_t* name : {L"d/p1200.nc", L"d/p0014.NC", L"d/sub/p0001.nc", L"d/p0008.nc",
                                L"d/P0100.nc"}) {
        tmp.Write(name);
    }
    // The order ignores case: P0100 stands between p0014 and p1200, where a plain character
    // comparison would put it first.
    FakeList all;
    EXPECT_EQ(Add(tmp.Path(L"d"), all), 1);
    EXPECT_THAT(all.added, ElementsAre(tmp.Path(L"d/p0008.nc"), tmp.Path(L"d/p0014.NC"),
                                       tmp.Path(L"d/P0100.nc"), tmp.Path(L"d/p1200.nc"),
                                       tmp.Path(L"d/sub/p0001.nc")));
    // From 999 rows, p0008 makes 1000 and p0014 makes 1001, so P0100 meets the limit. The
    // sub-folder comes later in the same folder and is not reached, hence the single message.
    FakeList nearlyFull(999);
    EXPECT_EQ(Add(tmp.Path(L"d"), nearlyFull), 1);
    EXPECT_THAT(nearlyFull.added, ElementsAre(tmp.Path(L"d/p0008.nc"), tmp.Path(L"d/p0014.NC")));
    EXPECT_EQ(nearlyFull.messages, 1);
}

TEST_F(FolderWalkTest, EachFolderReachedAtTheLimitShowsTheMessageOnce) {
    tmp.Write(L"top/one/a.nc");
    tmp.Write(L"top/one/b.nc");
    tmp.Write(L"top/one/c.nc");
    tmp.Write(L"top/two/d.nc");
    tmp.Write(L"top/two/e.nc");
    tmp.Write(L"top/three/readme.txt");
    // one/a.nc fills the list, one/b.nc shows the first message and two/d.nc the second. c.nc and
    // e.nc come after the stop in their folders and add none.
    FakeList list(1000);
    EXPECT_EQ(Add(tmp.Path(L"top"), list), 1);
    EXPECT_EQ(list.added.size(), 1u);
    // The walk goes on with the next folder after one met the limit; a folder without NC files
    // does not show it.
    EXPECT_EQ(list.messages, 2);
}

TEST_F(FolderWalkTest, RefusedRowEndsTheWalkOfItsFolder) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/b.nc");
    FakeList list;
    // A refusal by the list is not the row limit: the walk of the folder stops after one offer,
    // but no message is shown.
    list.refuse = true;
    int offered = 0;
    list.onInsert = [&](const std::wstring&) { ++offered; };
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(Add(tmp.Path(L"d/a.nc"), list), 0);
    EXPECT_EQ(list.messages, 0);
}

struct NameCase {
    const char* label;
    std::wstring name;
    bool anyExt;
    // The expected outcome, the same whether the file is given directly or found by walking its
    // folder.
    bool added;
};

// `FolderWalkTest` is already a `testing::Test`, so only the parameter interface is added.
// `TestWithParam` would bring in that base a second time.
class FileNameTest : public FolderWalkTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, ExtensionFilter) {
    const NameCase& c = GetParam();
    tmp.Write(c.name);
    options.anyExtNcFile = c.anyExt;
    FakeList list;
    // A file left out by its extension also gives 1, so only the size of `added` tells whether it
    // became a row.
    EXPECT_EQ(Add(tmp.Path(c.name), list), 1);
    EXPECT_EQ(list.added.size(), c.added ? 1u : 0u);

    // A walk of the folder gives the same answer.
    FakeList walked;
    EXPECT_EQ(Add(tmp.wpath(), walked), 1);
    EXPECT_EQ(walked.added.size(), c.added ? 1u : 0u);
}

// Only the last extension counts, so a.nc.bak is left out. A name that is nothing but an extension
// is left out even when any extension is allowed, while .hidden.nc has a name before its extension
// and is taken.
const NameCase kNameCases[] = {
    {"LowerCase", L"a.nc", false, true},
    {"UpperCase", L"a.NC", false, true},
    {"MixedCase", L"a.Nc", false, true},
    {"SecondExtension", L"b.NCD", false, true},
    {"OtherExtensionAfterNc", L"a.nc.bak", false, false},
    {"NoExtension", L"program", false, false},
    {"OtherExtensionWithAnyExt", L"image.bin", true, true},
    {"NoExtensionWithAnyExt", L"program", true, true},
    {"WholeNameIsExtension", L".nc", false, false},
    {"WholeNameIsExtensionWithAnyExt", L".nc", true, false},
    {"HiddenFile", L".hidden.nc", false, true},
    {"NonAsciiAndSpaces", L"加工 プログラム \"1\".nc", false, true},
};

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Names, FileNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

// An empty list means no file at all, not every file; admitting every file is the job of
// `anyExtNcFile`.
TEST_F(FolderWalkTest, EmptyExtensionListAdmitsNoFile) {
    tmp.Write(L"a.nc");
    options.extensions.clear();
    FakeList list;
    EXPECT_EQ(Add(tmp.wpath(), list), 1);
    EXPECT_TRUE(list.added.empty());
}

TEST_F(FolderWalkTest, WalksSubFoldersDepthFirstIncludingHiddenOnes) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/sub/b.nc");
    tmp.Write(L"d/sub/deeper/c.nc");
    tmp.Write(L"d/.hidden/e.nc");
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_THAT(list.added,
                UnorderedElementsAre(tmp.Path(L"d/a.nc"), tmp.Path(L"d/sub/b.nc"),
                                     tmp.Path(L"d/sub/deeper/c.nc"), tmp.Path(L"d/.hidden/e.nc")));
    // Depth first: the files of one sub-folder come together, the deeper one right after its
    // parent's.
    const auto pos = [&](const std::wstring& p) {
        return std::find(list.added.begin(), list.added.end(), tmp.Path(p)) - list.added.begin();
    };
    // The difference is taken without its sign, so either of the two files may come first as long
    // as nothing stands between them.
    EXPECT_EQ(std::abs(pos(L"d/sub/b.nc") - pos(L"d/sub/deeper/c.nc")), 1);
}

TEST_F(FolderWalkTest, WithoutSubFoldersOnlyTheGivenFolderIsWalked) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/sub/b.nc");
    options.treatSubFolder = false;
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_THAT(list.added, ElementsAre(tmp.Path(L"d/a.nc")));
    // A folder the user gives is walked whatever the setting.
    FakeList sub;
    EXPECT_EQ(Add(tmp.Path(L"d/sub"), sub), 1);
    EXPECT_THAT(sub.added, ElementsAre(tmp.Path(L"d/sub/b.nc")));
}

TEST_F(FolderWalkTest, TrailingSlashGivesTheSameChildPaths) {
    tmp.Write(L"d/a.nc");
    FakeList plain, slashed;
    Add(tmp.Path(L"d"), plain);
    // The slash must not be doubled: the child is d/a.nc, not d//a.nc.
    Add(tmp.Path(L"d/"), slashed);
    EXPECT_THAT(plain.added, ElementsAre(tmp.Path(L"d/a.nc")));
    EXPECT_EQ(plain.added, slashed.added);
}

TEST_F(FolderWalkTest, SameFileTwiceGivesTwoRows) {
    tmp.Write(L"a.nc");
    FakeList list;
    Add(tmp.Path(L"a.nc"), list);
    Add(tmp.Path(L"a.nc"), list);
    EXPECT_THAT(list.added, ElementsAre(tmp.Path(L"a.nc"), tmp.Path(L"a.nc")));
}

TEST_F(FolderWalkTest, MissingPathGivesZeroWithoutMessage) {
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"missing.nc"), list), 0);
    EXPECT_EQ(Add(tmp.Path(L"missing"), list), 0);
    EXPECT_EQ(list.messages, 0);
    EXPECT_TRUE(list.added.empty());
}

TEST_F(FolderWalkTest, SymbolicLinkLoopsAreNotEnteredAgain) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/sub/b.nc");
    // Both links lead back to d, which is already being walked. Following them would list the same
    // files again under ever longer paths. The row found through the outside link keeps the link's
    // path, d/sub/other/c.nc.
    tmp.Link(L"d/self", ".");
    tmp.Link(L"d/sub/up", "..");
    tmp.Write(L"other/c.nc");
    tmp.Link(L"d/sub/other", "../../other");  // a link to a folder outside is followed
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_THAT(list.added, UnorderedElementsAre(tmp.Path(L"d/a.nc"), tmp.Path(L"d/sub/b.nc"),
                                                 tmp.Path(L"d/sub/other/c.nc")));
}

TEST_F(FolderWalkTest, DanglingLinkDoesNotCutTheWalkShort) {
    std::vector<std::wstring> expected;
    for (int i = 0; i < 8; ++i) {
        const std::wstring name = L"d/f" + std::to_wstring(i) + L".nc";
        tmp.Write(name);
        expected.push_back(tmp.Path(name));
    }
    // The link passes the extension filter and sorts before f0.nc, so a walk that gave up on it
    // would add none of the eight files.
    tmp.Link(L"d/broken.nc", "nowhere.nc");
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_THAT(list.added, UnorderedElementsAreArray(expected));
}

TEST_F(FolderWalkTest, EntriesThatVanishDuringTheWalkAreLeftOut) {
    for (int i = 0; i < 8; ++i) tmp.Write(L"d/f" + std::to_wstring(i) + L".nc");
    FakeList list;
    std::vector<std::wstring> removed;
    // Each insertion removes one file that has not been added yet.
    list.onInsert = [&](const std::wstring& inserting) {
        for (int i = 0; i < 8; ++i) {
            const std::wstring path = tmp.Path(L"d/f" + std::to_wstring(i) + L".nc");
            // The file being inserted is not in `added` yet, so it has to be skipped by name.
            // Otherwise it could end up in both lists.
            if (path == inserting) continue;
            if (std::find(list.added.begin(), list.added.end(), path) != list.added.end()) continue;
            if (kv::PathExists(path) && unlink(kv::ToNativePath(path).c_str()) == 0) {
                removed.push_back(path);
                // One removal per insertion; without this return the first insertion would delete
                // all the other files.
                return;
            }
        }
    };
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    // Every file is either added once or was removed before the walk reached it.
    std::vector<std::wstring> all = list.added;
    all.insert(all.end(), removed.begin(), removed.end());
    std::vector<std::wstring> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(tmp.Path(L"d/f" + std::to_wstring(i) + L".nc"));
    // Guards against an empty success: if nothing had been removed, the comparison below would
    // pass without testing a vanished file.
    EXPECT_FALSE(removed.empty());
    EXPECT_THAT(all, UnorderedElementsAreArray(expected));
}

TEST_F(FolderWalkTest, PipesAreNotRows) {
    tmp.Write(L"d/a.nc");
    // The pipe's name passes the extension filter, so only its file type can keep it out.
    ASSERT_EQ(mkfifo(kv::ToNativePath(tmp.Path(L"d/pipe.nc")).c_str(), 0644), 0);
    FakeList list;
    EXPECT_EQ(Add(tmp.Path(L"d"), list), 1);
    EXPECT_THAT(list.added, ElementsAre(tmp.Path(L"d/a.nc")));
}

TEST_F(FolderWalkTest, UnreadableFolderIsPassedOver) {
    tmp.Write(L"d/a.nc");
    tmp.Write(L"d/locked/b.nc");
    tmp.Write(L"d/z/c.nc");
    ASSERT_EQ(chmod(kv::ToNativePath(tmp.Path(L"d/locked")).c_str(), 0), 0);
    // Root may read a folder whatever its mode, so the walk has to run without those rights. The
    // codes 100 and 101 cannot be mistaken for a row count, since only three files exist.
    const int rows = kvtest::RunUnprivileged([&] {
        FakeList list;
        if (Add(tmp.Path(L"d"), list) != 1) return 100;
        for (const auto& p : list.added)
            if (p == tmp.Path(L"d/locked/b.nc")) return 101;
        return static_cast<int>(list.added.size());
    });
    // a.nc and z/c.nc. The second shows that the walk goes on past the locked folder.
    EXPECT_EQ(rows, 2);
}

struct RowTextCase {
    const char* label;
    std::wstring path;
    std::wstring folder;
    std::wstring fileName;
};

class RowTextTest : public ::testing::TestWithParam<RowTextCase> {};

TEST_P(RowTextTest, FolderAndFileName) {
    const RowTextCase& c = GetParam();
    const kv::RowTexts texts = kv::MakeRowTexts(c.path);
    EXPECT_EQ(texts.folder, c.folder);
    EXPECT_EQ(texts.fileName, c.fileName);
    // Joined again they name the file.
    EXPECT_EQ(kv::JoinRowPath(texts.folder, texts.fileName), c.path);
}

// The folder text has no trailing slash except for the root, and it is empty for a bare name.
const RowTextCase kRowTextCases[] = {
    {"Absolute", L"/data/nc/a.nc", L"/data/nc", L"a.nc"},
    {"UnderRoot", L"/a.nc", L"/", L"a.nc"},
    {"BareName", L"a.nc", L"", L"a.nc"},
    {"Relative", L"sub/b.NC", L"sub", L"b.NC"},
    {"TwoDots", L"/d/a.b.nc", L"/d", L"a.b.nc"},
    {"NonAscii", L"/データ/加工 1.nc", L"/データ", L"加工 1.nc"},
};

INSTANTIATE_TEST_SUITE_P(Paths, RowTextTest, ::testing::ValuesIn(kRowTextCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FolderOfPathTest, KeepsTheTrailingSeparator) {
    EXPECT_EQ(kv::FolderOfPath(L"/data/a.nc"), L"/data/");
    // The last part is cut off whether or not it looks like a file name, so a folder path gives
    // its parent.
    EXPECT_EQ(kv::FolderOfPath(L"/data/sub"), L"/data/");
    EXPECT_EQ(kv::FolderOfPath(L"a.nc"), L"");
}

TEST(FileDialogFilterTest, BuiltFromTheExtensions) {
    // The text before the bar is the description shown to the user, and the patterns after it do
    // the filtering. With no extensions both lists are empty.
    EXPECT_EQ(kv::NcFileDialogFilter({L".nc", L".ncd"}, false),
              L"NC ファイル (*.nc;*.ncd)|*.nc;*.ncd");
    // Every file, also one without a dot in its name, which "*.*" would hide.
    EXPECT_EQ(kv::NcFileDialogFilter({L".nc"}, true), L"NC ファイル (*.*)|*");
    EXPECT_EQ(kv::NcFileDialogFilter({}, false), L"NC ファイル ()|");
}

}  // namespace
