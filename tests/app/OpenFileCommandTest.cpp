// ファイルを開く hands the tool and the path to the program exactly as they are.
#include "app/OpenFileCommand.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/FileSystem.h"

namespace {

// The label becomes part of the test's name, so each must be unique and hold only letters, digits
// or underscores.
struct Case {
    const char* label;
    std::wstring tool;
    std::wstring path;
};

class OpenFileCommandTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

// The command must have exactly two elements, the tool and then the path, with nothing quoted or
// escaped: "/opt/my editor/edit" stays one element in spite of its blank.
TEST_P(OpenFileCommandTest, GivesToolAndPathUnchanged) {
    EXPECT_EQ(kv::BuildOpenFileCommand(GetParam().tool, GetParam().path),
              (std::vector<std::wstring>{GetParam().tool, GetParam().path}));
}

// These strings are built during static initialisation, before SetUp sets the locale, and that
// includes the FromNativePath call in the last case.
const Case kCases[] = {
    {"Plain", L"/usr/bin/gedit", L"/data/a.nc"},
    {"Spaces", L"/opt/my editor/edit", L"/data/nc files/a b.nc"},
    {"QuoteInTool", L"/opt/ed\"it", L"/data/a.nc"},
    {"Quotes", L"/opt/ed", L"/data/\"quoted\" name.nc"},
    {"BackslashBeforeQuote", L"/opt/ed\\", L"/data/a\\\"b.nc"},
    {"TrailingBackslashes", L"ed", L"/data/odd\\\\"},
    {"Relative", L"ed", L"a.nc"},
    {"NonAscii", L"/ツール/編集", L"/データ/加工　1.nc"},
    {"NonUtf8Bytes", L"ed", kv::FromNativePath("/data/\x83\x65\x83\x58\x83\x67.nc")},
};

INSTANTIATE_TEST_SUITE_P(Paths, OpenFileCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
