// The list's columns: one per shown entry of the column table, in table order.
#include <wx/dataview.h>

#include "app/KavrelView.h"

void CKavrelView::RebuildColumns() {
    if (!m_list) return;
    m_list->Freeze();
    m_list->ClearColumns();
    unsigned int visibleIndex = 0;
    for (size_t t = 0; t < m_columns.size(); ++t) {
        if (m_columns[t].visible == 0) continue;
        // Format and width follow the table index, not the column's place in the list.
        const kv::ColumnLayout layout = kv::GetColumnLayout(static_cast<int>(t));
        m_list->AppendTextColumn(wxString(m_columns[t].title), visibleIndex++,
                                 wxDATAVIEW_CELL_INERT, layout.width,
                                 layout.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT,
                                 wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE);
    }
    m_list->Thaw();
    m_list->Refresh();
}

int CKavrelView::VisibleToColumnIndex(int visibleIndex) const {
    return kv::VisibleToColumnIndex(m_columns, visibleIndex);
}
