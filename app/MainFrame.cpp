#include "app/MainFrame.h"

#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/KavrelView.h"
#include "resources/Resources.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMainFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrame)
    EVT_DROP_FILES(CMainFrame::OnDropFiles)
    EVT_MENU(ID_APP_EXIT, CMainFrame::OnAppExit)
    EVT_MENU(ID_VIEW_TOOLBAR, CMainFrame::OnViewToolBar)
    EVT_MENU(ID_VIEW_STATUS_BAR, CMainFrame::OnViewStatusBar)
    EVT_UPDATE_UI(ID_VIEW_TOOLBAR, CMainFrame::OnUpdateViewToolBar)
    EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
wxEND_EVENT_TABLE()

namespace {

// The title part of the document template's string.
wxString MainFrameCaption() { return kv::GetResourceString(IDR_MAINFRAME).BeforeFirst('\n'); }

}  // namespace

bool CMainFrame::Create(wxDocManager* manager) {
    if (!kv::LoadProgramResources()) return false;
    // The desktop decides the position; the size is the three quarters of the work area that a
    // default-sized main window gets on other desktops, not the toolkit's tiny default.
    const wxRect area = wxGetClientDisplayRect();
    const wxSize size(area.width * 3 / 4, area.height * 3 / 4);
    if (!wxDocParentFrame::Create(manager, nullptr, wxID_ANY, MainFrameCaption(), wxDefaultPosition,
                                  size)) {
        return false;
    }
    return OnCreate();
}

void CMainFrame::SetTitle(const wxString&) { wxDocParentFrame::SetTitle(MainFrameCaption()); }

bool CMainFrame::OnCreate() {
    wxMenuBar* menuBar = wxXmlResource::Get()->LoadMenuBar("IDR_MAINFRAME");
    if (!menuBar) return false;
    kv::ApplyCommandPrompts(menuBar);
    SetMenuBar(menuBar);
    SetAcceleratorTable(kv::CreateMainAccelerators());
    SetIcons(kv::LoadProgramIcons());

    wxToolBar* toolBar = wxXmlResource::Get()->LoadToolBar(this, "IDR_MAINFRAME");
    if (!toolBar) return false;
    // The bars carry the identifiers of their 表示 commands.
    toolBar->SetId(AFX_IDW_TOOLBAR);
    kv::ApplyCommandPrompts(toolBar);
    SetToolBar(toolBar);

    wxStatusBar* statusBar = CreateStatusBar(1, wxSTB_DEFAULT_STYLE, AFX_IDW_STATUS_BAR);
    if (!statusBar) return false;
    SetStatusText(kv::GetResourceString(AFX_IDS_IDLEMESSAGE));

    DragAcceptFiles(true);
    return true;
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
    wxArrayString paths;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.Add(event.GetFiles()[i]);
    // What a drop does is the view's: it adds the paths, pausing a running analysis around it.
    CKavrelView* view = wxDynamicCast(GetDocumentManager()->GetCurrentView(), CKavrelView);
    if (view) view->AddDroppedPaths(paths);
}

void CMainFrame::OnAppExit(wxCommandEvent&) { Close(); }

void CMainFrame::ToggleBar(wxWindow* bar) {
    if (!bar) return;
    bar->Show(!bar->IsShown());
    SendSizeEvent();
}

void CMainFrame::OnViewToolBar(wxCommandEvent&) { ToggleBar(GetToolBar()); }

void CMainFrame::OnViewStatusBar(wxCommandEvent&) { ToggleBar(GetStatusBar()); }

void CMainFrame::OnUpdateViewToolBar(wxUpdateUIEvent& event) {
    event.Check(GetToolBar() && GetToolBar()->IsShown());
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) {
    event.Check(GetStatusBar() && GetStatusBar()->IsShown());
}
