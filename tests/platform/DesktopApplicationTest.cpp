// The desktop's default application for a kind of file, started as the desktop starts it, on a
// desktop of the test's own.
#include "platform/Process.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/TestDesktop.h"

namespace {

using kv::AppStart;

kvtest::TestDesktop& Desktop() {
    static kvtest::TestDesktop desktop;
    return desktop;
}

// The content of the file at path once a program has written it, or empty after about 5 seconds.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !kv::PathExists(kv::FromNativePath(path)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return kvtest::ReadFileBytes(path);
}

class DesktopApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Desktop();
        std::remove(Desktop().EditorOutput().c_str());
        std::remove(Desktop().TerminalOutput().c_str());
        // A descriptor of this process that a started program must not get.
        m_kept = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 3);
        ASSERT_GE(m_kept, 3);
        setenv("KAVREL_TEST_FD", std::to_string(m_kept).c_str(), 1);
    }
    void TearDown() override {
        Desktop().RestorePath();
        unsetenv("KAVREL_TEST_FD");
        if (m_kept >= 0) close(m_kept);
    }

    int m_kept = -1;
    kvtest::TempFolder m_files;
};

const char kNothingOfOurs[] = "stdin=null stdout=null stderr=null kept=\n";

// The path reaches the program as one argument, unchanged: blanks, quotes, a dollar sign and
// characters beyond ASCII.
TEST_F(DesktopApplicationTest, StartsTheApplicationWithThePathAsOneArgument) {
    const std::wstring path = m_files.Write(L"nc dir/a \"b\" $c 加工.nc");
    std::wstring program;
    ASSERT_EQ(kv::StartDefaultApplication("text/x-kavrel-editor", path, program),
              AppStart::STARTED);
    EXPECT_EQ(program, kv::FromNativePath(Desktop().Editor()));
    EXPECT_EQ(WaitForFile(Desktop().EditorOutput()),
              "--new-window\n" + kv::ToNativePath(path) + "\n" + kNothingOfOurs);
}

// An application that asks for a terminal runs in the desktop's terminal, which gets the
// application's command line.
TEST_F(DesktopApplicationTest, RunsATerminalApplicationInTheTerminal) {
    const std::wstring path = m_files.Write(L"my files/a b.nc");
    Desktop().UseTerminal(true);
    std::wstring program;
    ASSERT_EQ(kv::StartDefaultApplication("text/plain", path, program), AppStart::STARTED);
    EXPECT_EQ(program, kv::FromNativePath(Desktop().Editor()));
    EXPECT_EQ(WaitForFile(Desktop().TerminalOutput()),
              "-e\n" + Desktop().Editor() + "\n" + kv::ToNativePath(path) + "\n" + kNothingOfOurs);
    EXPECT_FALSE(kv::PathExists(kv::FromNativePath(Desktop().EditorOutput())));
}

TEST_F(DesktopApplicationTest, TerminalApplicationCannotStartWithoutATerminal) {
    const std::wstring path = m_files.Write(L"a.nc");
    Desktop().UseTerminal(false);
    std::wstring program;
    EXPECT_EQ(kv::StartDefaultApplication("text/plain", path, program), AppStart::CANNOT_START);
    EXPECT_EQ(program, kv::FromNativePath(Desktop().Editor()));
}

TEST_F(DesktopApplicationTest, KindOfFileWithoutAnApplication) {
    const std::wstring path = m_files.Write(L"a.nc");
    std::wstring program = L"left over";
    EXPECT_EQ(kv::StartDefaultApplication("text/x-kavrel-nothing", path, program),
              AppStart::NO_APPLICATION);
    EXPECT_EQ(program, L"");
}

}  // namespace
