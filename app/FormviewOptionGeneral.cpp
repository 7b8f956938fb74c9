/*
 * Moves general settings between the options dialog's targets and a panel loaded from a template,
 * with member fields as the stage in between. Creation copies targets to fields and fields to
 * controls; applying runs the same path backwards. Clicks and the tool chooser touch only the
 * fields and controls, so the targets keep their old values until ApplyToView. The control
 * pointers are null until Create succeeds, so no exchange may run before that.
 */
#include "app/FormviewOptionGeneral.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ModalSeam.h"
#include "app/OptionExchange.h"
#include "app/OptionIds.h"
#include "app/OptionLogic.h"
#include "app/ViewSettings.h"

namespace {

// The tool chooser lists every file: programs on this platform carry no extension of their own.
const wchar_t kToolWildcard[] = L"実行ファイル (*)|*";
const wchar_t kToolTitle[] = L"ファイル選択";

}  // namespace

// The copied struct holds pointers to the settings, not the settings themselves, so what they
// point to must outlive this page.
CFormviewOptionGeneral::CFormviewOptionGeneral(const kv::OptionTargets& targets)
    : m_targets(targets) {}

CFormviewOptionGeneral::~CFormviewOptionGeneral() = default;

bool CFormviewOptionGeneral::Create(wxWindow* parent) {
    kv::RegisterOptionControlIds();
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "IDD_FORMVIEW_OPTION_GENERAL"))
        return false;
    m_editExtensions = XRCCTRL(*this, "IDC_NCFILE_EXTENSIONS", wxTextCtrl);
    m_checkTreatSubFolder = XRCCTRL(*this, "IDC_TREAT_SUBFOLDER", wxCheckBox);
    m_editOpenFileTool = XRCCTRL(*this, "IDC_OPEN_FILE_TOOL", wxTextCtrl);
    m_radioHms = XRCCTRL(*this, "IDC_TIME_FORMAT_HMS", wxRadioButton);
    m_radioSeconds = XRCCTRL(*this, "IDC_TIME_FORMAT_S", wxRadioButton);
    m_checkAnyExt = XRCCTRL(*this, "IDC_ANY_EXT_NCFILE", wxCheckBox);
    // Created after the group's last button, so it joins that group.
    m_radioNone = new wxRadioButton(this, wxID_ANY, wxString());
    // Hidden, so the user cannot pick it; only DoDataExchange checks it.
    m_radioNone->Hide();
    XRCCTRL(*this, "IDC_BROWSE_TOOL", wxButton)
        ->Bind(wxEVT_BUTTON, &CFormviewOptionGeneral::OnBrowseTool, this);
    m_checkAnyExt->Bind(wxEVT_CHECKBOX, &CFormviewOptionGeneral::OnClickAnyExtNcFile, this);
    // Runs last because it writes to the controls looked up above.
    OnInitDialog();
    return true;
}

void CFormviewOptionGeneral::OnInitDialog() {
    m_strNcFileExtensions = kv::JoinExtensionList(*m_targets.extensions);
    m_bAnyExtNcFile = *m_targets.anyExtNcFile;
    m_bTreatSubFolder = *m_targets.treatSubFolder;
    m_strOpenFileTool = *m_targets.openFileTool;
    m_nTimeFormat = *m_targets.timeFormat;
    DoDataExchange(false);
    // No click has happened yet, so the edit's initial state is set here.
    EnableExtensionEdit();
}

bool CFormviewOptionGeneral::DoDataExchange(bool save) {
    if (!save) {
        m_editExtensions->ChangeValue(m_strNcFileExtensions);
        kv::ExchangeCheck(m_checkTreatSubFolder, false, m_bTreatSubFolder);
        m_editOpenFileTool->ChangeValue(m_strOpenFileTool);
        if (m_nTimeFormat == 0)
            m_radioHms->SetValue(true);
        else if (m_nTimeFormat == 1)
            m_radioSeconds->SetValue(true);
        else
            m_radioNone->SetValue(true);
        kv::ExchangeCheck(m_checkAnyExt, false, m_bAnyExtNcFile);
    } else {
        m_strNcFileExtensions = m_editExtensions->GetValue();
        kv::ExchangeCheck(m_checkTreatSubFolder, true, m_bTreatSubFolder);
        m_strOpenFileTool = m_editOpenFileTool->GetValue();
        // Any format other than 0 or 1 comes back as -1: a target of 5 checks the hidden button,
        // and applying without a choice stores -1.
        m_nTimeFormat = m_radioHms->GetValue() ? 0 : m_radioSeconds->GetValue() ? 1 : -1;
        kv::ExchangeCheck(m_checkAnyExt, true, m_bAnyExtNcFile);
    }
    return true;
}

// Goes by the field, not the check box, so an exchange must have set the field first.
void CFormviewOptionGeneral::EnableExtensionEdit() { m_editExtensions->Enable(!m_bAnyExtNcFile); }

void CFormviewOptionGeneral::OnClickAnyExtNcFile(wxCommandEvent&) {
    if (DoDataExchange(true)) EnableExtensionEdit();
}

void CFormviewOptionGeneral::OnBrowseTool(wxCommandEvent&) {
    // The chooser starts from the value of the last exchange, not from what the edits show now.
    wxString chosen;
    if (!kv::ChooseOpenFile(this, kToolWildcard, m_strOpenFileTool, &chosen, kToolTitle)) return;
    m_strOpenFileTool = chosen;
    DoDataExchange(false);
}

// The extension text is read even while its edit is disabled, so the list survives when every file
// is accepted. Targets are overwritten without comparison, and no change flag is kept.
void CFormviewOptionGeneral::ApplyToView() {
    if (!DoDataExchange(true)) return;
    *m_targets.extensions = kv::ParseNcFileExtensions(m_strNcFileExtensions.ToStdWstring());
    *m_targets.anyExtNcFile = m_bAnyExtNcFile;
    *m_targets.treatSubFolder = m_bTreatSubFolder;
    *m_targets.openFileTool = m_strOpenFileTool.ToStdWstring();
    *m_targets.timeFormat = m_nTimeFormat;
}
