// The command line of ファイルを開く gives the program exactly the tool and the path back.
#include "app/OpenFileCommand.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/Process.h"

namespace {

struct Case {
    const char* label;
    std::wstring path;
};

class OpenFileCommandTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(OpenFileCommandTest, SplitsBackIntoToolAndPath) {
    const std::wstring& path = GetParam().path;
    EXPECT_EQ(kv::SplitCommandLine(kv::BuildOpenFileCommand(L"/opt/my editor/edit", path)),
              (std::vector<std::wstring>{L"/opt/my editor/edit", path}));
    EXPECT_EQ(kv::SplitCommandLine(kv::BuildOpenFileCommand(L"", path)),
              (std::vector<std::wstring>{L"xdg-open", path}));
}

const Case kCases[] = {
    {"Plain", L"/data/a.nc"},
    {"Spaces", L"/data/nc files/a b.nc"},
    {"Quotes", L"/data/\"quoted\" name.nc"},
    {"BackslashBeforeQuote", L"/data/a\\\"b.nc"},
    {"TrailingBackslashes", L"/data/odd\\\\"},
    {"Relative", L"a.nc"},
    {"NonAscii", L"/データ/加工　1.nc"},
};

INSTANTIATE_TEST_SUITE_P(Paths, OpenFileCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OpenFileCommandText, QuotesToolAndPath) {
    EXPECT_EQ(kv::BuildOpenFileCommand(L"/usr/bin/gedit", L"/d/a.nc"), L"\"/usr/bin/gedit\" \"/d/a.nc\"");
    EXPECT_EQ(kv::BuildOpenFileCommand(L"", L"/d/a.nc"), L"xdg-open \"/d/a.nc\"");
}

}  // namespace
