// Adding files and folders to the list: the file and folder commands, the command line and drops.
#include "app/KavrelView.h"

#include <new>

#include "app/CommandLineWords.h"
#include "app/FolderWalk.h"
#include "app/ModalSeam.h"

namespace {

const wchar_t kRowLimitMessage[] =
    L"解析ファイルの最大数を超えました。\n\t最大数以降のファイルは切り捨てられました。";

// The view's list as the folder walk sees it.
class ViewWalkTarget : public kv::FolderWalkTarget {
public:
    explicit ViewWalkTarget(CKavrelView& view) : m_view(view) {}
    int GetRowCount() override { return m_view.GetRowCount(); }
    int InsertFileItem(const std::wstring& path) override { return m_view.InsertFileItem(path); }
    void ShowRowLimitMessage() override { kv::ShowMessage(m_view.GetFrame(), kRowLimitMessage); }

private:
    CKavrelView& m_view;
};

// A path as a drop may give it, without a trailing separator (the root keeps its own).
std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

}  // namespace

int CKavrelView::AddPath(const std::wstring& path, int nested) {
    if (path.empty()) return 0;
    kv::FolderWalkOptions options;
    options.extensions = m_extensions;
    options.anyExtNcFile = AnyExtNcFile != 0;
    options.treatSubFolder = TreatSubFolder != 0;
    options.maxItemCount = m_maxItemCount;
    ViewWalkTarget target(*this);
    kv::FolderWalk walk(options, target);
    return walk.AddPath(path, nested);
}

int CKavrelView::InsertFileItem(const std::wstring& path) {
    AnalyzeItem* item = nullptr;
    try {
        const kv::RowTexts texts = kv::MakeRowTexts(path);
        item = new AnalyzeItem(texts.folder, texts.fileName,
                               static_cast<int>(m_pluginEntries.size()));
    } catch (const std::bad_alloc&) {
        // No row without its record; the walk goes on.
        delete item;
        return 0;
    }
    const int index = AppendRow(item);
    if (index == -1) {
        delete item;
        return -1;
    }
    return index;
}

void CKavrelView::OnFileSelect(wxCommandEvent&) {
    wxArrayString paths;
    if (!kv::ChooseOpenFiles(GetFrame(), kv::NcFileDialogFilter(m_extensions, AnyExtNcFile != 0),
                             InitialDir, &paths, L"ファイル選択", 0)) {
        return;
    }
    const AnalysisPause pause(*this);

    // The initial folder follows the first file, and again the file after one that was refused.
    bool takeFolder = true;
    for (const wxString& chosen : paths) {
        const std::wstring path = chosen.ToStdWstring();
        if (takeFolder) InitialDir = kv::FolderOfPath(path);
        takeFolder = AddPath(path, 0) == 0;
    }
}

void CKavrelView::OnFolderSelect(wxCommandEvent&) {
    std::wstring folder;
    if (BrowseForFolder(GetFrame(), InitialDir, &folder) != 1) return;
    const AnalysisPause pause(*this);

    InitialDir = folder;
    AddPath(folder, 0);
}

void CKavrelView::OnAddCommandLinePaths(wxCommandEvent&) {
    // The first word is the program; a missing or refused path does not stop the words after it.
    CCommandLineWords words;
    for (size_t i = 1; i < words.GetWordCount(); ++i) AddPath(words.GetWord(i), 0);
}

void CKavrelView::AddDroppedPaths(const wxArrayString& paths) {
    const AnalysisPause pause(*this);

    for (size_t i = 0; i < paths.size(); ++i) {
        const std::wstring path = paths[i].ToStdWstring();
        AddPath(path, 0);
        // The folder that holds the first item, also when that item was refused.
        if (i == 0) InitialDir = kv::FolderOfPath(WithoutTrailingSeparator(path));
    }
}

int BrowseForFolder(wxWindow* owner, const std::wstring& initialFolder, std::wstring* folder) {
    wxString chosen;
    if (!kv::ChooseFolder(owner, initialFolder, &chosen, L"フォルダを選択してください")) return 0;
    // A choice without a path in the file system counts as no choice.
    if (chosen.empty() || !folder) return 0;
    *folder = chosen.ToStdWstring();
    return 1;
}
