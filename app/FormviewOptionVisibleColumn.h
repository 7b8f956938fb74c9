// Page "表示列" of the options: one check box per entry of the view's column table.
#pragma once

#include <wx/panel.h>

#include "app/OptionTargets.h"

class wxListCtrl;

class CFormviewOptionVisibleColumn : public wxPanel {
public:
    explicit CFormviewOptionVisibleColumn(const kv::OptionTargets& targets);
    ~CFormviewOptionVisibleColumn() override;

    // Creates the page as a hidden child of parent: item i is column entry i, checked when the
    // entry is shown.
    bool Create(wxWindow* parent);

    // Sets every entry's visible flag to 1 or 0 from its item's check box, then has the view
    // rebuild its list columns (also when no flag changed).
    void ApplyToView();

    wxListCtrl* m_list = nullptr;

private:
    void OnInitDialog();

    kv::OptionTargets m_targets;
};
