// The settings file of the list view: keys that differ only in letter case stay apart.
#include <clocale>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "platform/FileSystem.h"
#include "tests/app/TempFolder.h"

namespace {

// Checks the settings file against its exact bytes on disk as well as through its getters. The
// tests write raw text or start without a file, load it, change values, save, and then compare the
// whole text, so the order of keys, spacing and line ends count too. The fixture gives a test its
// own temporary folder, and the UTF-8 locale is set once, before the first test, because paths and
// keys are wide strings.
class SettingsFileTest : public testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }
    std::string Read() {
        // Binary mode passes line ends through as they are, so a comparison can tell \r\n from \n.
        std::ifstream in(kv::ToNativePath(m_path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& text) {
        std::ofstream out(kv::ToNativePath(m_path), std::ios::binary);
        out << text;
    }
    kvtest::TempFolder m_folder;
    // Members are initialised in the order of their declaration, so m_folder must stay above this
    // one.
    std::wstring m_path = m_folder.Path(L"Kavrel.ini");
};

TEST_F(SettingsFileTest, KeysThatDifferInCaseAreTwoKeys) {
    kv::SettingsFile file;
    EXPECT_TRUE(file.Load(m_path));  // missing: empty
    file.SetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[x]", 1);
    file.SetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[X]", 0);
    file.SetString(L"Settings", L"InitialDir", L"/data/");
    file.SetString(L"Settings", L"InitialDir", L"/other/");
    ASSERT_TRUE(file.Save(m_path));
    // Setting InitialDir a second time replaced its value in place and added no second line.
    EXPECT_EQ(Read(), "[Settings]\n表示列_ﾄｰﾀﾙ[x]=1\n表示列_ﾄｰﾀﾙ[X]=0\nInitialDir=/other/\n");

    kv::SettingsFile again;
    ASSERT_TRUE(again.Load(m_path));
    // The default 7 is neither of the stored values, so a failed lookup can't pass for a hit.
    EXPECT_EQ(again.GetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[x]", 7), 1);
    EXPECT_EQ(again.GetInt(L"Settings", L"表示列_ﾄｰﾀﾙ[X]", 7), 0);
}

TEST_F(SettingsFileTest, ReadsLikeTheProfileCalls) {
    Write("; comment\r\n[other]\r\nKey=no\r\n[SETTINGS]\r\n  key = \"quoted value\" \r\n"
          "Number= -12abc\r\nEmpty=\r\n表示列_G01[z]=2\r\n");
    kv::SettingsFile file;
    ASSERT_TRUE(file.Load(m_path));
    // Without a key of the exact spelling, one that differs in case answers.
    EXPECT_EQ(file.GetString(L"Settings", L"Key", L"def"), L"quoted value");
    // The number is read up to the first character that doesn't belong to it: \"-12abc\" gives
    // -12.
    EXPECT_EQ(file.GetInt(L"Settings", L"number", 5), -12);
    EXPECT_EQ(file.GetString(L"Settings", L"Empty", L"def"), L"");
    // An empty value counts as present for GetString, which returns it, but GetInt falls back to
    // its default.
    EXPECT_EQ(file.GetInt(L"Settings", L"Empty", 5), 5);
    EXPECT_EQ(file.GetString(L"Settings", L"Missing", L"def"), L"def");
    EXPECT_EQ(file.GetInt(L"Settings", L"表示列_G01[Z]", 7), 2);
    // The limit counts characters after the quotes are stripped, so 6 leaves \"quoted\".
    EXPECT_EQ(file.GetString(L"Settings", L"key", L"", 6), L"quoted");
    EXPECT_EQ(file.GetString(L"Nowhere", L"key", L"def"), L"def");

    // Other lines stay; new keys go to the end of the section, with the file's line ends.
    file.SetString(L"Settings", L"New", L"1");
    file.SetString(L"other", L"Key", L"yes");
    ASSERT_TRUE(file.Save(m_path));
    EXPECT_EQ(Read(), "; comment\r\n[other]\r\nKey=yes\r\n[SETTINGS]\r\n  key = \"quoted value\" \r\n"
                      "Number= -12abc\r\nEmpty=\r\n表示列_G01[z]=2\r\nNew=1\r\n");
}

TEST_F(SettingsFileTest, AReadOnlyFileStaysUnwritten) {
    Write("[Settings]\nA=1\n");
    chmod(kv::ToNativePath(m_path).c_str(), 0444);
    kv::SettingsFile file;
    ASSERT_TRUE(file.Load(m_path));
    file.SetInt(L"Settings", L"A", 2);
    // Root may write in spite of mode 0444, so the refusal can't be provoked there.
    if (access(kv::ToNativePath(m_path).c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
    EXPECT_FALSE(file.Save(m_path));
    EXPECT_EQ(Read(), "[Settings]\nA=1\n");
}

}  // namespace
