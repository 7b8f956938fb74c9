// The CSV export of the list as it is shown.
#include "app/KavrelView.h"

void CKavrelView::OnCsvExport(wxCommandEvent&) {}

int CKavrelView::WriteCsv(const std::wstring&) { return 0; }
