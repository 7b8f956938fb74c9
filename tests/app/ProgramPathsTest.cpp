// The files beside the program, and the version text.
#include "app/ProgramPaths.h"

#include <clocale>

#include <gtest/gtest.h>

#include "app/VersionText.h"

namespace {

// Checks two small parts of the program: how the path of a file beside the program is built from
// the module path and an extension, and how a version block becomes the version text. The path
// cases are rows of a table that a parameterised test walks through, so a new case needs only a
// new row. The version tests stand alone, and they set a UTF-8 locale before they ask for the
// text.
struct PathCase {
    const char* name;
    std::wstring modulePath;
    std::wstring ext;
    std::wstring expected;
};

const PathCase kPathCases[] = {
    {"SettingsOfProgramWithoutExtension", L"/opt/kavrel/Kavrel", L"ini", L"/opt/kavrel/Kavrel.ini"},
    {"HelpOfProgramWithoutExtension", L"/opt/kavrel/Kavrel", L"htb", L"/opt/kavrel/Kavrel.htb"},
    {"ExtensionReplaced", L"/opt/kavrel/Kavrel.bin", L"ini", L"/opt/kavrel/Kavrel.ini"},
    {"DotInFolderIsNoExtension", L"/opt/v1.8/Kavrel", L"ini", L"/opt/v1.8/Kavrel.ini"},
    {"OnlyTheLastExtensionReplaced", L"/opt/Kavrel.tar.gz", L"ini", L"/opt/Kavrel.tar.ini"},
};

// GoogleTest finds this by argument lookup, so a failing case is printed by its name.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ProgramFilePath : public testing::TestWithParam<PathCase> {};

TEST_P(ProgramFilePath, IsBesideTheProgram) {
    const PathCase& c = GetParam();
    EXPECT_EQ(kv::MakeProgramFilePath(c.modulePath, c.ext), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFilePath, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(VersionText, ProgramBlockGivesPaddedFileVersion) {
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(GetVersionText(), "Version 1.08.2008.0621");
}

TEST(VersionText, MissingOrForeignBlockGivesZeroVersion) {
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(kv::FormatVersionText(nullptr), "Version 0.00.0000.0000");
    // The signature is changed in a copy, so the program's own block stays intact for other tests.
    kv::VersionBlock foreign = kvProgramVersionBlock;
    foreign.signature = 0;
    EXPECT_EQ(kv::FormatVersionText(&foreign), "Version 0.00.0000.0000");
}

TEST(VersionText, AllFourPartsAtTheirWidths) {
    std::setlocale(LC_ALL, "C.UTF-8");
    kv::VersionBlock block = kvProgramVersionBlock;
    // Each word packs two 16-bit parts, high half first: 12 and 345, then 65535 and 7. The widths
    // are minimums: 345 outgrows its two digits uncut, while 7 is padded to 0007.
    block.fileVersionMS = (12u << 16) | 345u;
    block.fileVersionLS = (65535u << 16) | 7u;
    EXPECT_EQ(kv::FormatVersionText(&block), "Version 12.345.65535.0007");
}

}  // namespace
