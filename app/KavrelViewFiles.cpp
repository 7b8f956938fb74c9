// Adding files and folders to the list: the file and folder commands, the command line and drops.
#include "app/KavrelView.h"

int CKavrelView::AddPath(const std::wstring&, int) { return 0; }

int CKavrelView::InsertFileItem(const std::wstring&) { return -1; }

void CKavrelView::OnFileSelect(wxCommandEvent&) {}

void CKavrelView::OnFolderSelect(wxCommandEvent&) {}

void CKavrelView::OnAddCommandLinePaths(wxCommandEvent&) {}

void CKavrelView::AddDroppedPaths(const wxArrayString&) {}

int BrowseForFolder(wxWindow*, const std::wstring&, std::wstring*) { return 0; }
