#include "platform/FileSystem.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace kv;

struct SplitCase {
    const char* name;
    std::wstring path, dir, fname, ext;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// The folder part keeps its trailing slash and the extension keeps its dot, so no character is
// lost and the parts can be put together again. The extension starts at the last dot after the
// last slash: "a.b.c" gives "a.b" and ".c", while the dot in "/dir.x/file" belongs to the folder.
const SplitCase kSplitCases[] = {
    {"FullPath", L"/a/b/c.nc", L"/a/b/", L"c", L".nc"},
    {"DotNameIsAllExtension", L".nc", L"", L"", L".nc"},
    {"DotNameInFolder", L"/a/.nc", L"/a/", L"", L".nc"},
    {"NoExtension", L"file", L"", L"file", L""},
    {"FolderOnly", L"/a/b/", L"/a/b/", L"", L""},
    {"LastDotCounts", L"a.b.c", L"", L"a.b", L".c"},
    {"DotInFolderIsNoExtension", L"/dir.x/file", L"/dir.x/", L"file", L""},
    {"TrailingDot", L"file.", L"", L"file", L"."},
    {"Empty", L"", L"", L"", L""},
    {"Root", L"/", L"/", L"", L""},
    {"BackslashIsAnOrdinaryCharacter", L"a\\b.nc", L"", L"a\\b", L".nc"},
    {"Japanese", L"/データ/加工 1.NC", L"/データ/", L"加工 1", L".NC"},
};

class PlatformSplitPath : public testing::TestWithParam<SplitCase> {};

TEST_P(PlatformSplitPath, SplitsAndJoinsBack) {
    const SplitCase& c = GetParam();
    const PathParts parts = SplitPath(c.path);
    // Paths have no drive letter here, so this part is empty in every case.
    EXPECT_EQ(parts.drive, L"");
    EXPECT_EQ(parts.dir, c.dir);
    EXPECT_EQ(parts.fname, c.fname);
    EXPECT_EQ(parts.ext, c.ext);
    // Joining must add nothing that was not there: "/" stays "/" and "file." does not gain a
    // second dot.
    EXPECT_EQ(MakePath(parts.drive, parts.dir, parts.fname, parts.ext), c.path);
}

INSTANTIATE_TEST_SUITE_P(PlatformFileSystem, PlatformSplitPath, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformFileSystem, MakePathAddsSeparatorAndDot) {
    // The slash and the dot are added where they are missing, and not doubled where they are
    // present, as the next line shows. Empty parts get neither: an empty folder must not turn "c"
    // into "/c".
    EXPECT_EQ(MakePath(L"", L"/a/b", L"c", L"nc"), L"/a/b/c.nc");
    EXPECT_EQ(MakePath(L"", L"/a/b/", L"c", L".nc"), L"/a/b/c.nc");
    EXPECT_EQ(MakePath(L"", L"", L"c", L""), L"c");
    EXPECT_EQ(MakePath(L"", L"", L"", L"ini"), L".ini");
    EXPECT_EQ(MakePath(L"", L"/prog/", L"Kavrel", L"ini"), L"/prog/Kavrel.ini");
}

class PlatformFileSystemDir : public testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        // A fatal failure in SetUp skips the test body. With an empty root, m_root + L"/a.nc"
        // would point into the root of the real file system.
        ASSERT_FALSE(m_dir.path().empty());
        m_root = FromNativePath(m_dir.path());
    }
    kvtest::TempFolder m_dir;
    std::wstring m_root;
};

TEST_F(PlatformFileSystemDir, FileKinds) {
    m_dir.Write("a.nc", "x");
    m_dir.Folder("sub");
    EXPECT_EQ(GetFileKind(m_root + L"/a.nc"), FILE_KIND_FILE);
    EXPECT_EQ(GetFileKind(m_root + L"/sub"), FILE_KIND_DIRECTORY);
    EXPECT_EQ(GetFileKind(m_root + L"/missing"), FILE_KIND_NONE);
    EXPECT_EQ(GetFileKind(L""), FILE_KIND_NONE);
    // A device exists but is neither a regular file nor a folder, so it has a kind of its own.
    EXPECT_EQ(GetFileKind(L"/dev/null"), FILE_KIND_OTHER);
    EXPECT_TRUE(PathExists(m_root + L"/a.nc"));
    EXPECT_TRUE(IsDirectory(m_root + L"/sub"));
    EXPECT_FALSE(IsDirectory(m_root + L"/a.nc"));
}

// The entries come in the order of the file system of Windows, whatever order the files were
// made in: "." and ".." first, then by UTF-16 units after upper-casing each of them.
struct OrderCase {
    const char* name;
    // The names are raw bytes, as the file system stores them, while listed holds the wide form
    // that ListDirectory gives.
    std::vector<std::string> files;     // made in this order
    std::vector<std::wstring> listed;   // without "." and ".."
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// In the last case é is upper-cased to É, so both accented names begin with an equal unit and the
// second letter decides: "a" before "b". Compared without upper-casing, É (0xC9) would come before
// é (0xE9) and the two would change places. "z" becomes "Z" (0x5A) and stays ahead of both.
const OrderCase kOrderCases[] = {
    {"NumberedNames", {"p1200.nc", "p0014.nc", "p0008.nc", "p0100.nc"},
     {L"p0008.nc", L"p0014.nc", L"p0100.nc", L"p1200.nc"}},
    // Upper-casing puts "_" (0x5F) after the letters and lower case equal to upper case.
    {"CaseIgnoredUnderscoreAfterLetters", {"b.nc", "_a.nc", "A.nc", "c.NC"},
     {L"A.nc", L"b.nc", L"c.NC", L"_a.nc"}},
    // Names that begin with a sign below "." still come after the dot entries.
    {"SignsBelowTheDot", {"b", "-a", "!x", " space"}, {L" space", L"!x", L"-a", L"b"}},
    // A character beyond U+FFFF is two surrogates (0xD8xx), which sort below U+E000..U+FFFF.
    {"SurrogatesBelowHighBmp", {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", "\xE5\x8A\xA0"},
     {L"加", L"\U0001F600", L"\uFF21"}},
    // Names equal but for case are ordered by their bytes.
    {"EqualButForCaseByBytes", {"a.nc", "A.nc"}, {L"A.nc", L"a.nc"}},
    {"AccentedLettersUpperCased", {"\xC3\x89" "b", "\xC3\xA9" "a", "z"},
     {L"z", L"\u00E9a", L"\u00C9b"}},
};

class PlatformFolderOrder : public testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(PlatformFolderOrder, ListsInWindowsOrder) {
    kvtest::TempFolder dir;
    for (const std::string& file : GetParam().files) dir.Write(file, "");
    std::vector<std::wstring> names;
    ASSERT_TRUE(ListDirectory(FromNativePath(dir.path()), &names));
    // The dot entries are part of the listing and come first, even before names that begin with a
    // space (0x20) or "!" (0x21), which sort below "." (0x2E).
    std::vector<std::wstring> expected = {L".", L".."};
    expected.insert(expected.end(), GetParam().listed.begin(), GetParam().listed.end());
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(PlatformFileSystem, PlatformFolderOrder, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order does not follow the locale: under "C" the same folder lists the same way.
TEST_F(PlatformFileSystemDir, FolderOrderIndependentOfLocale) {
    m_dir.Write("\xC3\x89" "b", "");
    m_dir.Write("\xC3\xA9" "a", "");
    m_dir.Write("z", "");
    // In the "C" locale the standard towupper need not know é. An order built on it could put "Éb"
    // before "éa", so the expected list below shows that the upper-casing has its own source.
    std::setlocale(LC_ALL, "C");
    std::vector<std::wstring> names;
    ASSERT_TRUE(ListDirectory(m_root, &names));
    // The locale belongs to the whole process, so it is put back before the comparison.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L"z", L"\u00E9a", L"\u00C9b"}));
}

TEST_F(PlatformFileSystemDir, ListDirectoryFailsForMissingFolderAndFile) {
    m_dir.Write("a.nc", "");
    // Filled beforehand to show that a failed call empties the list instead of leaving old names
    // in it.
    std::vector<std::wstring> names = {L"old"};
    EXPECT_FALSE(ListDirectory(m_root + L"/missing", &names));
    EXPECT_TRUE(names.empty());
    // A path that exists but is not a folder fails in the same way as a missing one.
    EXPECT_FALSE(ListDirectory(m_root + L"/a.nc", &names));
}

// A name kept as escaped bytes shows as its bytes read in CP932; other paths show unchanged.
TEST(PlatformFileSystem, PathForDisplayDecodesEscapedBytesAsCp932) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // The bytes 83 65 83 58 83 67 are not valid UTF-8, so the wide path holds them in escaped
    // form. That form is for opening the file; PathForDisplay makes the readable text.
    const std::wstring escaped = FromNativePath("/data/\x83\x65\x83\x58\x83\x67.nc");
    EXPECT_NE(escaped, L"/data/テスト.nc");
    EXPECT_EQ(PathForDisplay(escaped), L"/data/テスト.nc");
    EXPECT_EQ(PathForDisplay(FromNativePath("/\x89\xC1\x8D\x48/a.nc")), L"/加工/a.nc");
    EXPECT_EQ(PathForDisplay(L"/データ/加工 1.nc"), L"/データ/加工 1.nc");
    EXPECT_EQ(PathForDisplay(L""), L"");
}

// Each name is one text, never a cut one: Shift-JIS names that hold bytes which would pass for
// UTF-8 (or for a UTF-8 character cut at the name's edge) show whole, and the UTF-8 names beside
// them stay UTF-8.
TEST(PlatformFileSystem, PathForDisplayReadsEachNameInOneEncoding) {
    std::setlocale(LC_ALL, "C.UTF-8");
    struct Case { std::string native; std::wstring shown; };
    for (const Case& c : {
             Case{"/data/\x8E\xE5\x8E\xB2.nc", L"/data/主軸.nc"},
             Case{"/\xC3\xBD\xC4/a.nc", L"/ﾃｽﾄ/a.nc"},
             Case{"/\xC3\xBD\xC4/\xC3\xBD\xC4.nc", L"/ﾃｽﾄ/ﾃｽﾄ.nc"},
             Case{"/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\x95\xE2\x90\xB3.nc", L"/データ/補正.nc"},
             Case{"/\xE3\x83\x87/\x88\xEA\x8E\x9E/\x97\xD6\x8A\x73 \x8D\xC5\x8F\x49.nc",
                  L"/デ/一時/輪郭 最終.nc"},
             Case{"A\xA0" "B.nc", L"A\uF8F0B.nc"},
         }) {
        EXPECT_EQ(PathForDisplay(FromNativePath(c.native)), c.shown) << c.native;
    }
}

// A name that is not UTF-8 (Shift-JIS bytes) comes back to the same bytes, so it can be opened.
TEST_F(PlatformFileSystemDir, NonUtf8NameRoundTrips) {
    const std::string raw = "\x83\x65\x83\x58\x83\x67.nc";
    m_dir.Write(raw, "x");
    std::vector<std::wstring> names;
    ASSERT_TRUE(ListDirectory(m_root, &names));
    bool found = false;
    for (const std::wstring& name : names) {
        // The wide name is in escaped form, so it is turned back into bytes before it is compared
        // with the name the file was made with.
        if (ToNativePath(name) == raw) {
            found = true;
            // The listed name can be appended to a folder path and still leads to the file.
            EXPECT_EQ(GetFileKind(m_root + L"/" + name), FILE_KIND_FILE);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(ToNativePath(L"加工"), "\xE5\x8A\xA0\xE5\xB7\xA5");
    EXPECT_EQ(FromNativePath("\xE5\x8A\xA0\xE5\xB7\xA5"), L"加工");
}

TEST_F(PlatformFileSystemDir, FileIdentity) {
    m_dir.Folder("a");
    m_dir.Folder("b");
    m_dir.Link("link", m_dir.Path("a"));
    unsigned long long devA, inoA, devB, inoB, devL, inoL;
    // The device and inode numbers together identify a file, whatever path leads to it.
    ASSERT_TRUE(GetFileIdentity(m_root + L"/a", &devA, &inoA));
    ASSERT_TRUE(GetFileIdentity(m_root + L"/b", &devB, &inoB));
    ASSERT_TRUE(GetFileIdentity(m_root + L"/link", &devL, &inoL));
    EXPECT_NE(inoA, inoB);
    EXPECT_EQ(devA, devL);
    // The link is followed: its identity is that of folder "a", not of the link itself, so two
    // paths to one folder can be recognised as the same.
    EXPECT_EQ(inoA, inoL);
    EXPECT_FALSE(GetFileIdentity(m_root + L"/missing", &devA, &inoA));
}

TEST(PlatformFileSystem, ModulePathIsThisProgram) {
    const std::wstring path = GetModulePath();
    // This is the name of the test executable, so renaming that program means changing it here
    // too.
    EXPECT_EQ(SplitPath(path).fname, L"kv_platform_tests");
    EXPECT_EQ(path.front(), L'/');
    EXPECT_EQ(GetFileKind(path), FILE_KIND_FILE);
}

}  // namespace
