// The program's one top-level window: the frame of the single-document template around the file
// list view, with the main menu, a flat toolbar, a one-pane status bar and the accelerators. It
// accepts files and folders dropped on it.
#pragma once

#include <wx/docview.h>

class wxDropFilesEvent;

class CMainFrame : public wxDocParentFrame {
public:
    CMainFrame() = default;

    // Creates the window with its menu, toolbar, status bar, accelerators and icon. Returns false
    // when one of them cannot be made.
    bool Create(wxDocManager* manager);

    // The caption is always the application's title: the document's name is never added.
    void SetTitle(const wxString& title) override;

private:
    bool OnCreate();
    void OnDropFiles(wxDropFilesEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnViewToolBar(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewToolBar(wxUpdateUIEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void ToggleBar(wxWindow* bar);

    wxDECLARE_DYNAMIC_CLASS(CMainFrame);
    wxDECLARE_EVENT_TABLE();
};
