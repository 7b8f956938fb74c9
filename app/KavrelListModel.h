// The virtual list model behind the file list: the rows are the view's, and every cell text and
// colour is asked of the view when the control draws it.
#pragma once

#include <wx/dataview.h>

#include "app/KavrelView.h"

class CKavrelListModel : public wxDataViewVirtualListModel {
public:
    explicit CKavrelListModel(CKavrelView* view) : wxDataViewVirtualListModel(0), m_view(view) {}

    // The view is going: from now on every cell is empty.
    void Detach() { m_view = nullptr; }

    // Tells the control that rows first to last (inclusive) now show other texts or colours, so
    // that it draws them again; the control keeps no other record of a change.
    void RowsChanged(unsigned int first, unsigned int last) {
        for (unsigned int row = first; row <= last && row < GetCount(); ++row) RowChanged(row);
    }

    unsigned int GetColumnCount() const override {
        return m_view ? static_cast<unsigned int>(m_view->GetListColumnCount()) : 0;
    }
    wxString GetColumnType(unsigned int) const override { return "string"; }

    // The model column of a list column is its number among the list's columns (its visible index).
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int col) const override {
        if (m_view) variant = wxString(m_view->OnGetDispInfo(row, static_cast<int>(col)));
        else variant = wxString();
    }
    bool GetAttrByRow(unsigned int row, unsigned int col, wxDataViewItemAttr& attr) const override {
        return m_view && m_view->OnCustomDraw(row, static_cast<int>(col), attr);
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    CKavrelView* m_view;
};
