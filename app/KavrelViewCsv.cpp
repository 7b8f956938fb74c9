// The CSV export of the list as it is shown.
#include "app/KavrelView.h"

#include "app/CsvWriter.h"
#include "app/FolderWalk.h"
#include "app/ModalSeam.h"
#include "app/VersionText.h"

void CKavrelView::OnCsvExport(wxCommandEvent&) {
    // One filter only, so it is the one shown; the dialog asks before a file is replaced and
    // appends ".csv" to a name typed without an extension.
    wxString chosen;
    if (!kv::ChooseSaveFile(GetFrame(), L"CSV ファイル (*.csv)|*.csv", InitialDir, wxString(),
                            &chosen, "csv")) {
        return;
    }
    const std::wstring path = chosen.ToStdWstring();
    if (WriteCsv(path) == 1) {
        InitialDir = kv::FolderOfPath(path);
    } else {
        kv::ShowMessage(GetFrame(), wxString::Format(L"ファイル保存失敗\r\n%s", chosen));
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
