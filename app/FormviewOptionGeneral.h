// Page "一般" of the options: which files count as NC files, whether a folder's sub-folders are
// walked, the program that opens a file and the time format.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

#include "app/OptionTargets.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CFormviewOptionGeneral : public wxPanel {
public:
    explicit CFormviewOptionGeneral(const kv::OptionTargets& targets);
    ~CFormviewOptionGeneral() override;

    // Creates the page as a hidden child of parent from its template and fills it from the
    // targets. False when the template cannot be loaded.
    bool Create(wxWindow* parent);

    // save false: shows the fields in the controls; save true: reads the controls into the
    // fields. This page's controls always read.
    bool DoDataExchange(bool save);

    // Writes the page's values into the targets: the extension text through the extension rule
    // (tokens that begin with "." and are longer than two characters), then the flags, the tool
    // and the time format.
    void ApplyToView();

    void OnBrowseTool(wxCommandEvent& event);
    void OnClickAnyExtNcFile(wxCommandEvent& event);

    wxString m_strNcFileExtensions;
    int m_bTreatSubFolder = 0;
    wxString m_strOpenFileTool;
    int m_nTimeFormat = -1;
    int m_bAnyExtNcFile = 0;

    wxTextCtrl* m_editExtensions = nullptr;
    wxCheckBox* m_checkTreatSubFolder = nullptr;
    wxTextCtrl* m_editOpenFileTool = nullptr;
    wxRadioButton* m_radioHms = nullptr;
    wxRadioButton* m_radioSeconds = nullptr;
    wxCheckBox* m_checkAnyExt = nullptr;

private:
    void OnInitDialog();
    void EnableExtensionEdit();

    kv::OptionTargets m_targets;
    // Checked when neither time format is: GTK keeps one button of a group checked at all times.
    wxRadioButton* m_radioNone = nullptr;
};
