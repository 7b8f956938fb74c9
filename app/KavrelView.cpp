#include "app/KavrelView.h"

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>

#include "app/AppEvents.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKavrelView, wxView);

wxBEGIN_EVENT_TABLE(CKavrelView, wxView)
    EVT_COMMAND(wxID_ANY, kvEVT_ADDCOMMANDLINEPATHS, CKavrelView::OnAddCommandLinePaths)
wxEND_EVENT_TABLE()

bool CKavrelView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    wxFrame* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame);
    if (!frame) return false;
    SetFrame(frame);
    m_list = new wxDataViewCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxDV_MULTIPLE | wxDV_ROW_LINES | wxDV_HORIZ_RULES | wxDV_VERT_RULES);
    Activate(true);
    return true;
}

void CKavrelView::OnDraw(wxDC*) {}

bool CKavrelView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    return true;
}

void CKavrelView::AddDroppedPaths(const wxArrayString&) {}

void CKavrelView::OnAddCommandLinePaths(wxCommandEvent&) {}
