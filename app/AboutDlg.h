// The about box: the program's name, icon and file version.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    // Loads dialog template 100; its owner is the main window.
    CAboutDlg();

private:
    void OnInitDialog(wxInitDialogEvent& event);

    wxString m_versionText;  // shown in static 1019

    wxDECLARE_EVENT_TABLE();
};
