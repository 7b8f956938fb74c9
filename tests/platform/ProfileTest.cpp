/*
 * Exercises the ini-style settings functions and the ProfileFile class on real files in a
 * temporary folder, checking the values read back and, after writes, the exact bytes on disk.
 * Three tables drive parameterised suites for string reads, integer reads and writes. The
 * remaining tests cover multi-step use of ProfileFile (Load, then Get or Set, then Save) and file
 * system conditions such as links, permissions and missing folders. Tests can reuse the name
 * Kavrel.ini because googletest builds a new fixture, and with it a new m_dir, for each test.
 */
#include "platform/Profile.h"

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kv;

// Deliberately not derived from testing::Test: the suites below add either testing::Test or
// TestWithParam, which already contains a Test, and a second copy of that base would be ambiguous.
class PlatformProfileBase {
protected:
    // The locale belongs to the whole process and is not put back, so it stays in force for tests
    // that run later. m_dir is already built at this point, since members are initialised before
    // the constructor body.
    PlatformProfileBase() { std::setlocale(LC_ALL, "C.UTF-8"); }
    // Only forms the path; the file need not exist, and name may contain a subfolder.
    std::wstring Ini(const std::string& name = "Kavrel.ini") const {
        return FromNativePath(m_dir.Path(name));
    }
    kvtest::TempFolder m_dir;
};

struct ReadCase {
    const char* name;
    // An empty string is a different case from none: the file then exists with no bytes in it.
    std::optional<std::string> content;  // none: the file does not exist
    std::wstring section, key;
    std::wstring expected;               // with the default "DEF"
};

// googletest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// a dump of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Shared by many read cases, so an added line must not disturb them. The order counts: the two Dup
// lines and the late [settings] section, equal to [Settings] but for case, test that the first one
// wins. This string and the key strings below are built at start-up in order of definition, so
// they must stay above the tables that copy them.
const std::string kSettings =
    "; settings\n"
    "[Settings]\n"
    "Tool = /usr/bin/gedit  \n"
    "Quoted=\"  spaced  \"\n"
    "Single=' x '\n"
    "Empty=\n"
    "Eq=a=b\n"
    "\xE5\xBE\xAE\xE5\xB0\x8F\xE9\x80\x81\xE3\x82\x8A\xE9\x80\x9F\xE5\xBA\xA6_"
    "\xE5\xBE\xAE\xE5\xB0\x8F\xE9\x80\x81\xE3\x82\x8A\xE9\x80\x9F\xE5\xBA\xA6[mm/min]="
    "\xE5\x80\xA4\n"
    "[x]=bracketed key\n"
    "no equals sign\n"
    "Dup=first\n"
    "Dup=second\n"
    "[Other]\n"
    "Only=other\n"
    "[settings]\n"
    "Later=second section\n";

// Two column keys that differ only in the case of their last letter: the minimum and the maximum
// X of the total.
const std::string kColumn = "\xE8\xA1\xA8\xE7\xA4\xBA\xE5\x88\x97_";  // 表示列_
const std::string kTotal = kColumn + "\xEF\xBE\x84\xEF\xBD\xB0\xEF\xBE\x80\xEF\xBE\x99";  // ﾄｰﾀﾙ
// These are the UTF-8 bytes in the file, while the cases look the keys up by wide literals, so a
// match also proves the conversion between the two.
const std::string kTotalMinX = kTotal + "[x]";
const std::string kTotalMaxX = kTotal + "[X]";

// A key of the exact spelling wins wherever it stands; only without one does the first key
// differing in ASCII case answer. With KEY=folded before key=exact, asking for key gives exact.
// NulBytesInFile passes the length 14 because the string would otherwise end at its NUL byte.
// ShiftJisValue holds the bytes 83 65, which are not valid UTF-8 but are テ in Shift-JIS.
const ReadCase kReadCases[] = {
    {"MissingFile", std::nullopt, L"Settings", L"Tool", L"DEF"},
    {"EmptyFile", std::string(), L"Settings", L"Tool", L"DEF"},
    {"MissingSection", kSettings, L"Nope", L"Tool", L"DEF"},
    {"MissingKey", kSettings, L"Settings", L"Nope", L"DEF"},
    {"ValueTrimmed", kSettings, L"Settings", L"Tool", L"/usr/bin/gedit"},
    {"KeyIgnoresCase", kSettings, L"Settings", L"tOOL", L"/usr/bin/gedit"},
    {"ExactSpellingBeforeOtherCase", std::string("[S]\nKEY=folded\nkey=exact\n"), L"S", L"key",
     L"exact"},
    {"FirstOfOtherCaseWithoutExact", std::string("[S]\nKEY=first\nkEy=second\n"), L"S", L"Key",
     L"first"},
    {"CaseDifferingKeysAreTwoKeys", "[S]\n" + kTotalMinX + "=1\n" + kTotalMaxX + "=0\n", L"S",
     L"表示列_ﾄｰﾀﾙ[X]", L"0"},
    {"CaseDifferingKeysOtherOrder", "[S]\n" + kTotalMaxX + "=0\n" + kTotalMinX + "=1\n", L"S",
     L"表示列_ﾄｰﾀﾙ[x]", L"1"},
    {"JapaneseKeyIgnoresAsciiCase", "[S]\n" + kColumn + "G01[z]=2\n", L"S", L"表示列_G01[Z]", L"2"},
    {"SectionIgnoresCase", kSettings, L"SETTINGS", L"Tool", L"/usr/bin/gedit"},
    {"DoubleQuotesStripped", kSettings, L"Settings", L"Quoted", L"  spaced  "},
    {"SingleQuotesStripped", kSettings, L"Settings", L"Single", L" x "},
    {"EmptyValueIsNotDefault", kSettings, L"Settings", L"Empty", L""},
    {"ValueMayHoldEquals", kSettings, L"Settings", L"Eq", L"a=b"},
    {"KeyWithSlashAndJapanese", kSettings, L"Settings", L"微小送り速度_微小送り速度[mm/min]", L"値"},
    {"KeyStartingWithBracket", kSettings, L"Settings", L"[x]", L"bracketed key"},
    {"FirstDuplicateWins", kSettings, L"Settings", L"Dup", L"first"},
    {"KeyOfOtherSectionNotSeen", kSettings, L"Settings", L"Only", L"DEF"},
    {"OnlyFirstSameNamedSection", kSettings, L"Settings", L"Later", L"DEF"},
    {"CrLfFile", std::string("[S]\r\nk=v\r\n"), L"S", L"k", L"v"},
    {"ByteOrderMark", std::string("\xEF\xBB\xBF[S]\nk=v\n"), L"S", L"k", L"v"},
    {"NoFinalNewline", std::string("[S]\nk=v"), L"S", L"k", L"v"},
    {"NulBytesInFile", std::string("[S]\na=x\0y\nk=v\n", 14), L"S", L"k", L"v"},
    {"ShiftJisValue", std::string("[S]\nk=\x83\x65\n"), L"S", L"k", L"テ"},
};

class PlatformProfileRead : public PlatformProfileBase, public testing::TestWithParam<ReadCase> {};

TEST_P(PlatformProfileRead, GetProfileString) {
    const ReadCase& c = GetParam();
    // Without content nothing is written, so the read meets a file that does not exist.
    if (c.content) m_dir.Write("Kavrel.ini", *c.content);
    // No file in the table holds the value DEF, so getting it back can only mean that the default
    // was used.
    EXPECT_EQ(GetProfileString(Ini(), c.section, c.key, L"DEF"), c.expected);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(PlatformProfile, PlatformProfileRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntCase {
    const char* name;
    const char* value;  // null: the key is missing
    int expected;       // with the default 77
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

// The default 77 is for a missing or empty value only. Other text is read as far as it forms a
// decimal number: 12abc gives 12, 0x10 stops at the x and gives 0, and abc gives 0. Numbers
// outside the range of int are clamped to its nearest end.
const IntCase kIntCases[] = {
    {"Plain", "12", 12},           {"Negative", "-5", -5},      {"Plus", "+7", 7},
    {"TrailingGarbage", "12abc", 12}, {"Garbage", "abc", 0},    {"SignOnly", "-", 0},
    {"Empty", "", 77},             {"Missing", nullptr, 77},    {"Blanks", "  3  ", 3},
    {"Quoted", "\"9\"", 9},        {"TooLarge", "99999999999", INT_MAX},
    {"TooSmall", "-99999999999", INT_MIN}, {"Hex", "0x10", 0},
};

class PlatformProfileInt : public PlatformProfileBase, public testing::TestWithParam<IntCase> {};

TEST_P(PlatformProfileInt, GetProfileInt) {
    std::string content = "[S]\n";
    // An empty value still writes the line n=, while null leaves the section without the key.
    if (GetParam().value) content += std::string("n=") + GetParam().value + "\n";
    m_dir.Write("Kavrel.ini", content);
    EXPECT_EQ(GetProfileInt(Ini(), L"S", L"n", 77), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PlatformProfile, PlatformProfileInt, testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::optional<std::string> before;
    std::wstring section, key, value;
    // The whole expected file as bytes, so a change to any line the write should have left alone
    // fails the case.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Section names match in any case, but a key is replaced only at its exact spelling; otherwise a
// new line is added. A replaced line is written anew without blanks, so "Tool = old " becomes
// "Tool=new". A new key goes after the section's last line with text, ahead of blank lines that
// separate it from the next section, and a last line without an end is ended first.
const WriteCase kWriteCases[] = {
    {"CreatesFileAndSection", std::nullopt, L"Settings", L"Tool", L"ed", "[Settings]\nTool=ed\n"},
    {"ReplacesKeepingEverythingElse",
     std::string("; c\n[A]\nx=1\nTool = old \n\n[B]\nTool=b\n"), L"A", L"Tool", L"new",
     "; c\n[A]\nx=1\nTool=new\n\n[B]\nTool=b\n"},
    {"KeyOfOtherCaseIsAnotherKey", std::string("[A]\nTOOL=1\n"), L"a", L"tool", L"2",
     "[A]\nTOOL=1\ntool=2\n"},
    {"ReplacesOnlyTheExactSpelling", std::string("[A]\nTOOL=1\ntool=5\n"), L"a", L"tool", L"2",
     "[A]\nTOOL=1\ntool=2\n"},
    {"CaseDifferingKeyAppended", "[S]\n" + kTotalMinX + "=1\n", L"S", L"表示列_ﾄｰﾀﾙ[X]", L"0",
     "[S]\n" + kTotalMinX + "=1\n" + kTotalMaxX + "=0\n"},
    {"AppendsAfterLastLineOfSection", std::string("[A]\nx=1\n\n[B]\ny=2\n"), L"A", L"z", L"3",
     "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
    {"AppendsToEmptySection", std::string("[A]\n[B]\n"), L"A", L"z", L"3", "[A]\nz=3\n[B]\n"},
    {"AppendsSectionAfterUnendedLine", std::string("[A]\nx=1"), L"B", L"y", L"2",
     "[A]\nx=1\n[B]\ny=2\n"},
    {"AppendsKeyAfterUnendedLine", std::string("[A]\nx=1"), L"A", L"y", L"2", "[A]\nx=1\ny=2\n"},
    {"KeepsCrLf", std::string("[A]\r\nx=1\r\n"), L"A", L"y", L"2", "[A]\r\nx=1\r\ny=2\r\n"},
    {"KeepsByteOrderMark", std::string("\xEF\xBB\xBF[A]\nx=1\n"), L"A", L"x", L"2",
     "\xEF\xBB\xBF[A]\nx=2\n"},
    {"EmptyFile", std::string(), L"A", L"x", L"1", "[A]\nx=1\n"},
    {"JapaneseKeyAndValue", std::nullopt, L"設定", L"微小送り速度_微小送り速度[mm/min]", L"値 1",
     "[\xE8\xA8\xAD\xE5\xAE\x9A]\n\xE5\xBE\xAE\xE5\xB0\x8F\xE9\x80\x81\xE3\x82\x8A\xE9\x80\x9F"
     "\xE5\xBA\xA6_\xE5\xBE\xAE\xE5\xB0\x8F\xE9\x80\x81\xE3\x82\x8A\xE9\x80\x9F\xE5\xBA\xA6"
     "[mm/min]=\xE5\x80\xA4 1\n"},
};

class PlatformProfileWrite : public PlatformProfileBase, public testing::TestWithParam<WriteCase> {};

TEST_P(PlatformProfileWrite, WriteProfileString) {
    const WriteCase& c = GetParam();
    if (c.before) m_dir.Write("Kavrel.ini", *c.before);
    ASSERT_TRUE(WriteProfileString(Ini(), c.section, c.key, c.value));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")), c.after);
    // Also ties writing to reading: after tool=2 is added below TOOL=1, the read must return 2,
    // not the earlier line.
    EXPECT_EQ(GetProfileString(Ini(), c.section, c.key, L"DEF"), c.value);
}

INSTANTIATE_TEST_SUITE_P(PlatformProfile, PlatformProfileWrite, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PlatformProfile : public PlatformProfileBase, public testing::Test {
protected:
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        ListDirectory(FromNativePath(m_dir.path()), &names);
        return names;
    }
};

TEST_F(PlatformProfile, IntRoundTripAndNoTemporaryFilesLeft) {
    // The first value creates the file and the later ones replace the line. The default 5 is not
    // among the values, so a failed read cannot pass for a good one.
    for (int v : {0, -12, 2147483647}) {
        ASSERT_TRUE(WriteProfileInt(Ini(), L"S", L"n", v));
        EXPECT_EQ(GetProfileInt(Ini(), L"S", L"n", 5), v);
    }
    EXPECT_EQ(Names().size(), 3u);  // ".", ".." and the file
}

// The list view writes its column keys in one pass; the two that differ in case stay two keys.
TEST_F(PlatformProfile, FileKeysThatDifferInCaseAreTwoKeys) {
    ProfileFile file;
    EXPECT_TRUE(file.Load(Ini()));  // missing: empty
    EXPECT_TRUE(file.SetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[x]", 1));
    EXPECT_TRUE(file.SetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[X]", 0));
    EXPECT_TRUE(file.SetString(L"Settings", L"InitialDir", L"/data/"));
    // Setting the same key again replaces the pending value, so the saved file has one InitialDir
    // line, with /other/.
    EXPECT_TRUE(file.SetString(L"Settings", L"InitialDir", L"/other/"));
    ASSERT_TRUE(file.Save(Ini()));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")),
              "[Settings]\n" + kTotalMinX + "=1\n" + kTotalMaxX + "=0\nInitialDir=/other/\n");

    // A second object has to get its values from the disk, not from what the first still holds in
    // memory.
    ProfileFile again;
    ASSERT_TRUE(again.Load(Ini()));
    EXPECT_EQ(again.GetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[x]", 7), 1);
    EXPECT_EQ(again.GetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[X]", 7), 0);
    EXPECT_EQ(GetProfileInt(Ini(), L"Settings", L"表示列_ﾄｰﾀﾙ[x]", 7), 1);
    EXPECT_EQ(GetProfileInt(Ini(), L"Settings", L"表示列_ﾄｰﾀﾙ[X]", 7), 0);
}

// Many reads from one Load, changes in two sections, one Save that keeps every other line.
TEST_F(PlatformProfile, FileReadsAndWritesManyKeysInOnePass) {
    // The header, the indented key and the number's trailing text differ from the plain form on
    // purpose: they must be understood when read, yet come through Save byte for byte.
    m_dir.Write("Kavrel.ini",
                "; comment\r\n[other]\r\nKey=no\r\n[SETTINGS]\r\n  key = \"quoted value\" \r\n"
                "Number= -12abc\r\nEmpty=\r\n" + kTotal + "[z]=2\r\n");
    ProfileFile file;
    ASSERT_TRUE(file.Load(Ini()));
    // Without a key of the exact spelling, one that differs in case answers.
    EXPECT_EQ(file.GetString(L"Settings", L"Key", L"def"), L"quoted value");
    EXPECT_EQ(file.GetInt(L"Settings", L"number", 5), -12);
    EXPECT_EQ(file.GetString(L"Settings", L"Empty", L"def"), L"");
    // An empty value counts as present for a string but gives the default for an integer.
    EXPECT_EQ(file.GetInt(L"Settings", L"Empty", 5), 5);
    EXPECT_EQ(file.GetString(L"Settings", L"Missing", L"def"), L"def");
    EXPECT_EQ(file.GetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[Z]", 7), 2);
    // The limit applies after the quotes are removed; counted before, six characters would give
    // only "quote with its opening mark.
    EXPECT_EQ(file.GetString(L"Settings", L"key", L"", 6), L"quoted");
    EXPECT_EQ(file.GetString(L"Nowhere", L"key", L"def"), L"def");

    // New keys go to the end of the section, with the file's line ends.
    EXPECT_TRUE(file.SetString(L"Settings", L"New", L"1"));
    EXPECT_TRUE(file.SetString(L"other", L"Key", L"yes"));
    ASSERT_TRUE(file.Save(Ini()));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")),
              "; comment\r\n[other]\r\nKey=yes\r\n[SETTINGS]\r\n  key = \"quoted value\" \r\n"
              "Number= -12abc\r\nEmpty=\r\n" + kTotal + "[z]=2\r\nNew=1\r\n");
}

TEST_F(PlatformProfile, MaxCharsCutsTheValue) {
    m_dir.Write("Kavrel.ini", "[S]\nk=加工時間\n");
    // The limit counts wide characters, not bytes: 加工 is two characters but six bytes in UTF-8.
    // The next check shows that it cuts the default too.
    EXPECT_EQ(GetProfileString(Ini(), L"S", L"k", L"", 2), L"加工");
    EXPECT_EQ(GetProfileString(Ini(), L"S", L"missing", L"defaults", 3), L"def");
}

TEST_F(PlatformProfile, RefusesWhatCannotBeReadBack) {
    m_dir.Write("Kavrel.ini", "[S]\nk=1\n");
    // This would write a=b=1, which reads back as key a with value b=1.
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"a=b", L"1"));
    // The line break would turn the rest of the value into a header for a section T.
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"k", L"1\n[T]"));
    EXPECT_FALSE(WriteProfileString(Ini(), L"S]", L"k", L"1"));
    EXPECT_FALSE(WriteProfileString(Ini(), L"", L"k", L"1"));
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L" ", L"1"));
    // A key that begins with a bracket would write a line that can read as a section header.
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"[a", L"]"));
    // Blanks before a key are dropped on reading, so a leading blank does not hide the bracket.
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L" [check]_limit", L"1"));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")), "[S]\nk=1\n");

    ProfileFile file;
    ASSERT_TRUE(file.Load(Ini()));
    EXPECT_FALSE(file.SetString(L"S", L"a=b", L"1"));
    EXPECT_FALSE(file.SetString(L"S", L"k", L"1\r[T]"));
    EXPECT_FALSE(file.SetInt(L"S\nT", L"k", 1));
    EXPECT_FALSE(file.SetInt(L"S", L"[a", 1));
    // Refused changes leave no trace in the object: Save still succeeds and writes the same bytes
    // as were loaded.
    ASSERT_TRUE(file.Save(Ini()));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")), "[S]\nk=1\n");
}

TEST_F(PlatformProfile, MissingFolderFailsToWrite) {
    EXPECT_FALSE(WriteProfileString(Ini("missing/Kavrel.ini"), L"S", L"k", L"1"));
    // Here the parent exists but is a regular file, so the path cannot be resolved to a folder.
    m_dir.Write("plain", "x");
    EXPECT_FALSE(WriteProfileString(Ini("plain/Kavrel.ini"), L"S", L"k", L"1"));
}

TEST_F(PlatformProfile, FolderNamedAsFileReadsDefaultsAndFailsToWrite) {
    m_dir.Folder("Kavrel.ini");
    // A read has no way to report failure; it just gives the default.
    EXPECT_EQ(GetProfileString(Ini(), L"S", L"k", L"d"), L"d");
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"k", L"1"));
}

TEST_F(PlatformProfile, WritesThroughASymbolicLink) {
    m_dir.Write("real.ini", "[S]\nk=1\n");
    m_dir.Link("Kavrel.ini", m_dir.Path("real.ini"));
    ASSERT_TRUE(WriteProfileString(Ini(), L"S", L"k", L"2"));
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("real.ini")), "[S]\nk=2\n");
    struct stat st;
    // lstat looks at the link itself where stat would follow it. Replacing the file by renaming a
    // new one over the link's name would leave a regular file here and real.ini unchanged.
    ASSERT_EQ(lstat(m_dir.Path("Kavrel.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(PlatformProfile, KeepsThePermissionsOfTheFile) {
    m_dir.Write("Kavrel.ini", "[S]\nk=1\n");
    // chmod is not affected by the umask, so the mode is exactly 0640, unlike the 0644 or 0600
    // that a newly created file commonly gets.
    ASSERT_EQ(chmod(m_dir.Path("Kavrel.ini").c_str(), 0640), 0);
    ASSERT_TRUE(WriteProfileString(Ini(), L"S", L"k", L"2"));
    struct stat st;
    ASSERT_EQ(stat(m_dir.Path("Kavrel.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Permissions do not bind the superuser, so these run only for an ordinary user.
TEST_F(PlatformProfile, ReadOnlyFolderFailsAndKeepsTheFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    m_dir.Write("Kavrel.ini", "[S]\nk=1\n");
    // Entries can no longer be created, renamed or removed here, though the file's own mode is
    // untouched. The write must fail without having shortened the file.
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"k", L"2"));
    EXPECT_FALSE(WriteProfileString(Ini("new.ini"), L"S", L"k", L"2"));
    // Write permission has to return before the folder's contents can be removed. The checks above
    // use EXPECT, which carries on after a failure, so this line is still reached.
    chmod(m_dir.path().c_str(), 0755);
    EXPECT_EQ(kvtest::ReadFileBytes(m_dir.Path("Kavrel.ini")), "[S]\nk=1\n");
}

TEST_F(PlatformProfile, UnreadableOrReadOnlyFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    const std::string path = m_dir.Path("Kavrel.ini");
    m_dir.Write("Kavrel.ini", "[S]\nk=1\n");
    // The folder stays writable, so a rename could still replace the file; the write must respect
    // the file's own mode.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"k", L"2"));
    ProfileFile readOnly;
    ASSERT_TRUE(readOnly.Load(Ini()));
    // Set changes only the copy in memory, so it succeeds and the refusal comes from Save.
    EXPECT_TRUE(readOnly.SetInt(L"S", L"k", 2));
    EXPECT_FALSE(readOnly.Save(Ini()));

    // A file that cannot be read is never replaced by the few keys written to it.
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(GetProfileString(Ini(), L"S", L"k", L"d"), L"d");
    EXPECT_FALSE(WriteProfileString(Ini(), L"S", L"k", L"2"));
    ProfileFile unreadable;
    // Unlike a missing file, which loads as empty with success, an unreadable one makes Load fail.
    EXPECT_FALSE(unreadable.Load(Ini()));
    EXPECT_EQ(unreadable.GetInt(L"S", L"k", 7), 7);
    EXPECT_TRUE(unreadable.SetInt(L"S", L"k", 2));
    // The object holds nothing but k, so saving it would discard whatever else the file contained.
    EXPECT_FALSE(unreadable.Save(Ini()));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(kvtest::ReadFileBytes(path), "[S]\nk=1\n");
}

}  // namespace
