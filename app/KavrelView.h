// The file list view of the single-document template.
#pragma once

#include <wx/arrstr.h>
#include <wx/docview.h>

class wxDataViewCtrl;

class CKavrelView : public wxView {
public:
    CKavrelView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

    // Adds the files and folders dropped on the main frame.
    void AddDroppedPaths(const wxArrayString& paths);

    wxDataViewCtrl* GetListCtrl() const { return m_list; }

private:
    void OnAddCommandLinePaths(wxCommandEvent& event);

    wxDataViewCtrl* m_list = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CKavrelView);
    wxDECLARE_EVENT_TABLE();
};
