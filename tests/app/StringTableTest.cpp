// The entries of the program's string table that no menu, toolbar or dialog test reads.
#include "resources/StringTable.h"

#include <string>

#include <gtest/gtest.h>

#include "resources/resource.h"

namespace {

// Looks up entries of the string table by number and compares them with the expected texts,
// including numbers that must have no entry. A row of the table becomes one test, so a failure
// names the entry concerned. Commands are converted with KV_COMMAND_NUMBER first, because the
// table is keyed by resource numbers.
struct StringCase {
    const char* name;
    unsigned id;
    const wchar_t* text;  // nullptr: the table has no entry
};

const StringCase kStringCases[] = {
    {"DocumentTemplate", IDR_MAINFRAME, L"Kavrel\n\nKavrel\n\n\nKavrel.Document\nKavrel.Document"},
    {"AppTitle", AFX_IDS_APP_TITLE, L"Kavrel"},
    {"IdleText", AFX_IDS_IDLEMESSAGE, L"レディ"},
    {"ExitPromptKeepsItsBackslash", KV_COMMAND_NUMBER(ID_APP_EXIT), L"アプリケーションを終了\\終了"},
    {"FirstRecentFile", 57616, L"指定のファイルを開く"},
    {"LastRecentFile", 57631, L"指定のファイルを開く"},
    {"OverwriteIndicator", 59140, L"上書き"},
    {"RecordIndicator", 59141, L"記録"},
    {"CloseWindow", 61190, L"作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {"TaskList", 61203, L"タスク一覧をアクティブにする"},
    {"NumberPrompt", 61713, L"Please enter a number."},
    {"ReferenceValueCommandHasNone", KV_COMMAND_NUMBER(ID_EDIT_REFERENCE_VALUE), nullptr},
    {"NewDocumentCommandHasNone", KV_COMMAND_NUMBER(ID_FILE_NEW), nullptr},
};

class StringTable : public testing::TestWithParam<StringCase> {};

TEST_P(StringTable, HoldsTheText) {
    const StringCase& c = GetParam();
    const wchar_t* text = kv::FindResourceString(c.id);
    // For a row without text the lookup must give null, and there is nothing further to compare.
    if (!c.text) {
        EXPECT_EQ(text, nullptr);
        return;
    }
    ASSERT_NE(text, nullptr);
    // Compared as strings, since two wchar_t pointers would be compared by address.
    EXPECT_EQ(std::wstring(text), std::wstring(c.text));
}

INSTANTIATE_TEST_SUITE_P(Entries, StringTable, testing::ValuesIn(kStringCases),
                         [](const testing::TestParamInfo<StringCase>& info) {
                             // GoogleTest needs unique names of letters, digits or underscores
                             // here.
                             return std::string(info.param.name);
                         });

}  // namespace
