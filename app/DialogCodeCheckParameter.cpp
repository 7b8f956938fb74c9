/*
 * Asks for one number in a modal dialog: the fields set by the caller go to the controls when it
 * opens, and the edited value comes back on OK.
 */
#include "app/DialogCodeCheckParameter.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/DialogUnitLayout.h"
#include "app/OptionExchange.h"
#include "app/OptionIds.h"
#include "app/OptionLogic.h"

CDialogCodeCheckParameter::CDialogCodeCheckParameter() {
    kv::RegisterOptionControlIds();
    wxXmlResource::Get()->LoadDialog(this, nullptr, "IDD_DIALOG_CODE_CHECK_PARAMETER");
    // The template's size is converted before its font is set; convert it again in that font.
    SetClientSize(ConvertDialogToPixels(wxSize(113, 55)));
    m_editValue = XRCCTRL(*this, "IDC_REFERENCE_VALUE", wxTextCtrl);
    m_staticName = XRCCTRL(*this, "IDC_REFERENCE_NAME", wxStaticText);
    // Scales the sizes the controls have now, so it follows the resize above and precedes the
    // centring, which needs the final size.
    kv::FitDialogUnitLayout({this});
    CentreOnScreen();
}

CDialogCodeCheckParameter::~CDialogCodeCheckParameter() = default;

bool CDialogCodeCheckParameter::TransferDataToWindow() {
    kv::ExchangeDouble(m_editValue, false, m_dReferenceValue, kv::kDoubleFieldDigits);
    m_staticName->SetLabel(m_strReferenceName);
    return true;
}

bool CDialogCodeCheckParameter::TransferDataFromWindow() {
    // On failure the name stays unread, and the false result makes wxDialog's OK handling keep the
    // dialog open.
    if (!kv::ExchangeDouble(m_editValue, true, m_dReferenceValue, kv::kDoubleFieldDigits))
        return false;
    m_strReferenceName = m_staticName->GetLabel();
    return true;
}
