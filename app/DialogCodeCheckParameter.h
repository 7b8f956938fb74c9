// The reference value of one check: the value's name above an edit that holds the value.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxStaticText;
class wxTextCtrl;

class CDialogCodeCheckParameter : public wxDialog {
public:
    // Builds the dialog from its template, without a parent window; the caller sets the two
    // fields and runs it modally (kv::ShowModalDialog).
    CDialogCodeCheckParameter();
    ~CDialogCodeCheckParameter() override;

    // Shows the fields in the controls (the name as the label, the value at 15 significant
    // digits), or reads the value back; false, with the prompt shown, when the edit holds no
    // number.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    double m_dReferenceValue = 0.0;
    wxString m_strReferenceName;

    wxTextCtrl* m_editValue = nullptr;
    wxStaticText* m_staticName = nullptr;
};
