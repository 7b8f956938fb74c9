#include "app/AboutDlg.h"

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/valgen.h>
#include <wx/xrc/xmlres.h>

#include "app/DialogUnitLayout.h"
#include "app/VersionText.h"
#include "resources/Resources.h"

wxBEGIN_EVENT_TABLE(CAboutDlg, wxDialog)
    EVT_INIT_DIALOG(CAboutDlg::OnInitDialog)
wxEND_EVENT_TABLE()

CAboutDlg::CAboutDlg() {
    kv::LoadProgramResources();
    wxXmlResource::Get()->LoadDialog(this, wxTheApp->GetTopWindow(), "IDD_ABOUTBOX");
    // The template's size is converted before its font is set; convert it again in that font.
    SetClientSize(ConvertDialogToPixels(wxSize(170, 85)));
    if (wxStaticText* version = XRCCTRL(*this, "IDC_STATIC_VERSION", wxStaticText)) {
        version->SetValidator(wxGenericValidator(&m_versionText));
    }
}

void CAboutDlg::OnInitDialog(wxInitDialogEvent&) {
    m_versionText = GetVersionText();
    TransferDataToWindow();
    // Fitted once the version has replaced the template's text, so that its label is wide enough
    // to show it whole on one line.
    kv::FitDialogUnitLayout({this});
}
