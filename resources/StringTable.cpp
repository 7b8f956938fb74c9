/*
 * Looks texts up by number in one constant array. The command functions first turn an identifier
 * back into its resource number, fetch the entry, and then cut it at the first line feed. Nothing
 * here changes at run time, so lookups need no setup call and can run on several threads at once.
 */
#include "resources/StringTable.h"

#include "resources/resource.h"

namespace kv {

namespace {

struct StringEntry {
    unsigned id;
    const wchar_t* text;
};

// The macro restores resource numbers from identifiers: ID_DELETE_ALL is 16387, below 0x6000, so
// 0x4000 is added and gives 32771; ID_APP_ABOUT is 24896, at or above 0x6000, so 0x8000 is added
// and gives 57664.
const StringEntry kStrings[] = {
    {IDR_MAINFRAME, L"Kavrel\n\nKavrel\n\n\nKavrel.Document\nKavrel.Document"},
    {KV_COMMAND_NUMBER(ID_DELETE_ALL), L"すべての項目を削除\nすべての項目を削除"},
    {KV_COMMAND_NUMBER(ID_DELETE_SELECTED), L"選択項目の削除\n選択項目の削除"},
    {KV_COMMAND_NUMBER(ID_RESET_ALL), L"すべての項目を「解析待ち」に\nすべての項目を「解析待ち」に"},
    {KV_COMMAND_NUMBER(ID_RESET_SELECTED), L"選択項目を「解析待ち」に\n選択項目を「解析待ち」に"},
    {KV_COMMAND_NUMBER(ID_ANALYZE_PAUSE), L"解析一時停止\n解析一時停止"},
    {KV_COMMAND_NUMBER(ID_ANALYZE_START), L"解析開始\n解析開始"},
    {KV_COMMAND_NUMBER(ID_CSV_EXPORT), L"CSV出力\nCSV出力"},
    {KV_COMMAND_NUMBER(ID_FILE_SELECT), L"ファイル選択\nファイル選択"},
    {KV_COMMAND_NUMBER(ID_FOLDER_SELECT), L"フォルダ選択\nフォルダ選択"},
    {KV_COMMAND_NUMBER(ID_HELP_CONTENTS), L"ヘルプの目次ページを開く\nヘルプの目次ページを開く"},
    {KV_COMMAND_NUMBER(ID_CONTEXT_DELETE), L"項目削除\n項目削除"},
    {KV_COMMAND_NUMBER(ID_CONTEXT_RESET), L"選択項目を「解析待ち」に\n選択項目を「解析待ち」に"},
    {KV_COMMAND_NUMBER(ID_OPEN_FILE), L"ファイルを開く\nファイルを開く"},
    {KV_COMMAND_NUMBER(ID_CHECK_DETAIL), L"NCコードチェック結果詳細\nNCコードチェック結果詳細"},
    {KV_COMMAND_NUMBER(ID_OPTIONS), L"オプション\nオプション"},
    {AFX_IDS_APP_TITLE, L"Kavrel"},
    {AFX_IDS_IDLEMESSAGE, L"レディ"},
    {KV_COMMAND_NUMBER(ID_APP_ABOUT), L"プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    // A backslash, not a line feed: the whole text is the prompt.
    {KV_COMMAND_NUMBER(ID_APP_EXIT), L"アプリケーションを終了\\終了"},
    {57616, L"指定のファイルを開く"},
    {57617, L"指定のファイルを開く"},
    {57618, L"指定のファイルを開く"},
    {57619, L"指定のファイルを開く"},
    {57620, L"指定のファイルを開く"},
    {57621, L"指定のファイルを開く"},
    {57622, L"指定のファイルを開く"},
    {57623, L"指定のファイルを開く"},
    {57624, L"指定のファイルを開く"},
    {57625, L"指定のファイルを開く"},
    {57626, L"指定のファイルを開く"},
    {57627, L"指定のファイルを開く"},
    {57628, L"指定のファイルを開く"},
    {57629, L"指定のファイルを開く"},
    {57630, L"指定のファイルを開く"},
    {57631, L"指定のファイルを開く"},
    {59136, L"EXT"},
    {59137, L"CAP"},
    {59138, L"NUM"},
    {59139, L"SCRL"},
    {59140, L"上書き"},
    {59141, L"記録"},
    {KV_COMMAND_NUMBER(ID_VIEW_TOOLBAR), L"ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {KV_COMMAND_NUMBER(ID_VIEW_STATUS_BAR), L"ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {61184, L"ウィンドウのサイズを変更"},
    {61185, L"ウィンドウの位置を変更"},
    {61186, L"ウィンドウを最小化する"},
    {61187, L"ウィンドウを最大化する"},
    {61188, L"次のウィンドウに切り替える"},
    {61189, L"前のウィンドウに切り替える"},
    {61190, L"作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {61202, L"ウィンドウを通常のサイズに戻す"},
    {61203, L"タスク一覧をアクティブにする"},
    // The framework's data-exchange prompt for a number field that holds no number.
    {61713, L"Please enter a number."},
};

}  // namespace

const wchar_t* FindResourceString(unsigned id) {
    // A linear scan, so the rows need no sorting; of two rows with the same number the first would
    // win. The result points to a string literal, valid for the whole run and not to be freed.
    for (const StringEntry& entry : kStrings) {
        if (entry.id == id) return entry.text;
    }
    return nullptr;
}

wxString GetResourceString(unsigned id) {
    const wchar_t* text = FindResourceString(id);
    // A missing entry and an empty text look the same to the caller; only FindResourceString tells
    // them apart.
    return text ? wxString(text) : wxString();
}

const wchar_t* FindCommandString(int commandId) {
    // Pass the identifier, not the resource number: 57664 itself would become 90432 and match
    // nothing.
    return FindResourceString(static_cast<unsigned>(KV_COMMAND_NUMBER(commandId)));
}

wxString GetCommandPrompt(int commandId) {
    const wchar_t* text = FindCommandString(commandId);
    // BeforeFirst gives the whole text when it finds no line feed, so the ID_APP_EXIT prompt keeps
    // its backslash.
    return text ? wxString(text).BeforeFirst('\n') : wxString();
}

wxString GetCommandTooltip(int commandId) {
    const wchar_t* text = FindCommandString(commandId);
    return text ? wxString(text).AfterFirst('\n') : wxString();
}

}  // namespace kv
