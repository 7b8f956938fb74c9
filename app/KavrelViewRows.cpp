// The row commands, the row menu, opening a file in another program, the detail window and the
// options command.
#include <wx/dataview.h>
#include <wx/event.h>

#include "app/KavrelView.h"

void CKavrelView::ResetAllItems() {}

void CKavrelView::OnDeleteSelected(wxCommandEvent&) {}

void CKavrelView::OnResetSelected(wxCommandEvent&) {}

void CKavrelView::OnDeleteAll(wxCommandEvent&) {}

void CKavrelView::OnResetAll(wxCommandEvent&) {}

void CKavrelView::OnOptions(wxCommandEvent&) {}

void CKavrelView::OnOpenFile(wxCommandEvent&) {}

void CKavrelView::OnCheckDetail(wxCommandEvent&) {}

void CKavrelView::OnContextDelete(wxCommandEvent&) {}

void CKavrelView::OnContextReset(wxCommandEvent&) {}

void CKavrelView::OnContextMenu(wxDataViewEvent&) {}

void CKavrelView::OnItemActivated(wxDataViewEvent&) {}

void CKavrelView::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

int RunProgram(const std::wstring&) { return 0; }
