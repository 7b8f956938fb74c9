// The list's columns: one per shown entry of the column table, in table order.
#include <cmath>

#include <wx/dataview.h>

#include "app/KavrelView.h"

namespace {

// The column widths are pixels of a list whose text is 9 points, 12 pixels high. They grow with
// the list's own text as dialog units grow with a dialog's.
constexpr double kLayoutTextHeight = 12.0;

}  // namespace

void CKavrelView::RebuildColumns() {
    if (!m_list) return;
    const double scale = m_list->GetCharHeight() / kLayoutTextHeight;
    m_list->Freeze();
    m_list->ClearColumns();
    unsigned int visibleIndex = 0;
    for (size_t t = 0; t < m_columns.size(); ++t) {
        if (m_columns[t].visible == 0) continue;
        // Format and width follow the table index, not the column's place in the list.
        const kv::ColumnLayout layout = kv::GetColumnLayout(static_cast<int>(t));
        wxDataViewColumn* column = m_list->AppendTextColumn(
            wxString(m_columns[t].title), visibleIndex++, wxDATAVIEW_CELL_INERT,
            static_cast<int>(std::lround(layout.width * scale)),
            layout.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT,
            wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE);
        // A text that does not fit ends in an ellipsis, so a cut never passes for a whole number.
        if (column && column->GetRenderer()) {
            column->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
        }
    }
    m_list->Thaw();
    m_list->Refresh();
}

int CKavrelView::VisibleToColumnIndex(int visibleIndex) const {
    return kv::VisibleToColumnIndex(m_columns, visibleIndex);
}
