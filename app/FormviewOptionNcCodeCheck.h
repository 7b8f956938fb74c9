// Page "ＮＣコードチェック" of the options: one row per bound check plug-in with its name, the name of
// its reference value and the value, which the user edits in CDialogCodeCheckParameter. The edited
// values stay in the rows until the options dialog's OK applies them.
#pragma once

#include <vector>

#include <wx/panel.h>

#include "app/OptionLogic.h"
#include "app/OptionTargets.h"

class wxListCtrl;
class wxListEvent;
class wxContextMenuEvent;

class CFormviewOptionNcCodeCheck : public wxPanel {
public:
    explicit CFormviewOptionNcCodeCheck(const kv::OptionTargets& targets);
    ~CFormviewOptionNcCodeCheck() override;

    // Creates the page as a hidden child of parent: three columns and one row per plug-in.
    bool Create(wxWindow* parent);

    // Inserts the row of plug-in i at the end of the list. False when it cannot be inserted; the
    // rows after it are then not inserted either, so row j stays the row of plug-in j.
    bool InsertCheckRow(size_t i);
    // Removes every row and its record.
    void DeleteCheckRows();

    // Copies every row's value that differs from its plug-in's into the plug-in, setting
    // m_bChanged.
    void ApplyToView();

    // Opens the reference-value dialog for the first selected row when its check has a reference
    // value; on OK the row takes the value. Draws the rows again in every case.
    void OnEditReferenceValue(wxCommandEvent& event);
    // Shows menu 138 when the first selected row has a reference value.
    void OnRClickList(wxContextMenuEvent& event);
    // Sends ID_EDIT_REFERENCE_VALUE to the page when the first selected row has a reference value.
    void OnDblClkList(wxListEvent& event);

    // The record of row i, or nullptr.
    const kv::CheckParameterRow* GetCheckRow(long i) const;

    wxListCtrl* m_list = nullptr;
    int m_bChanged = 0;

private:
    void OnInitDialog();
    // The first selected row whose check has a reference value, or -1.
    long EditableSelectedRow() const;
    // Sets the texts of every row from its record.
    void RefreshRows();
    // Widens each column to its widest text.
    void FitColumnWidths();

    kv::OptionTargets m_targets;
    std::vector<kv::CheckParameterRow> m_rows;
};
