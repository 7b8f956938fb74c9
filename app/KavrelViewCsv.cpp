// The CSV export of the list as it is shown.
#include "app/KavrelView.h"

#include "app/CsvWriter.h"
#include "app/FolderWalk.h"
#include "app/ModalSeam.h"
#include "app/VersionText.h"
#include "platform/FileSystem.h"

void CKavrelView::OnCsvExport(wxCommandEvent&) {
    // One filter only, so it is the one shown; ".csv" is appended to a name typed without an
    // extension, and the user is asked before the file of that name is replaced.
    wxString chosen;
    if (!kv::ChooseSaveFile(GetFrame(), L"CSV ファイル (*.csv)|*.csv", InitialDir, wxString(),
                            &chosen, "csv")) {
        return;
    }
    const std::wstring path = chosen.ToStdWstring();
    if (WriteCsv(path) == 1) {
        InitialDir = kv::FolderOfPath(path);
    } else {
        kv::ShowMessage(GetFrame(),
                        wxString(L"ファイル保存失敗\r\n") + wxString(kv::PathForDisplay(path)));
    }
}

int CKavrelView::WriteCsv(const std::wstring& path) {
    // The list as the user sees it: its columns in insertion order, its rows in their current
    // order, every cell as the list shows it.
    kv::CsvSource source;
    const int columns = GetListColumnCount();
    for (int column = 0; column < columns; ++column) source.titles.push_back(GetListColumnTitle(column));
    source.rowCount = GetRowCount();
    source.cellText = [this](int row, int column) {
        return OnGetDispInfo(static_cast<unsigned>(row), column, kv::kCsvCellMaxChars + 1);
    };
    return kv::WriteCsvFile(path, source, GetVersionText().ToStdWstring());
}
