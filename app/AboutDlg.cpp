#include "app/AboutDlg.h"

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/valgen.h>
#include <wx/xrc/xmlres.h>

#include "app/VersionText.h"
#include "resources/Resources.h"

wxBEGIN_EVENT_TABLE(CAboutDlg, wxDialog)
    EVT_INIT_DIALOG(CAboutDlg::OnInitDialog)
wxEND_EVENT_TABLE()

CAboutDlg::CAboutDlg() {
    kv::LoadProgramResources();
    wxXmlResource::Get()->LoadDialog(this, wxTheApp->GetTopWindow(), "IDD_ABOUTBOX");
    if (wxStaticText* version = XRCCTRL(*this, "IDC_STATIC_VERSION", wxStaticText)) {
        version->SetValidator(wxGenericValidator(&m_versionText));
    }
}

void CAboutDlg::OnInitDialog(wxInitDialogEvent&) {
    m_versionText = GetVersionText();
    TransferDataToWindow();
}
