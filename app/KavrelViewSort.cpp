// Sorting the rows by a clicked column, with our own merge sort (the rows' comparison is not a
// strict weak ordering).
#include <cstdlib>
#include <set>

#include <wx/dataview.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "app/KavrelListModel.h"
#include "app/KavrelView.h"
#include "app/ListCells.h"
#include "app/ListSort.h"

namespace {

// How often a pressed header is looked at, in milliseconds.
constexpr int kHeaderPressPollMs = 10;

}  // namespace

void CKavrelView::OnColumnClick(wxDataViewEvent& event) {
    // The list reports the header at the press of the button, and a press is also how a header
    // drag that moves a column begins. Only a press that is released without that drag sorts.
    if (!m_list || event.GetColumn() < 0) return;
    m_headerPress.column = event.GetColumn();
    m_headerPress.where = wxGetMousePosition();
    m_headerPress.dragged = false;
    m_headerPressTimer.Start(kHeaderPressPollMs);
}

void CKavrelView::OnHeaderPressTimer(wxTimerEvent&) {
    // The toolkit starts a header drag once the pointer has moved further than the drag
    // threshold with the button down; such a press is no click, wherever the header ends up.
    const wxMouseState mouse = wxGetMouseState();
    const wxPoint moved = mouse.GetPosition() - m_headerPress.where;
    if (std::abs(moved.x) > wxSystemSettings::GetMetric(wxSYS_DRAG_X) ||
        std::abs(moved.y) > wxSystemSettings::GetMetric(wxSYS_DRAG_Y)) {
        m_headerPress.dragged = true;
    }
    if (mouse.LeftIsDown()) return;
    m_headerPressTimer.Stop();
    if (!m_headerPress.dragged) SortByListColumn(m_headerPress.column);
}

void CKavrelView::SortByListColumn(int subItem) {
    if (subItem == m_sortColumn) m_sortDirection = (m_sortDirection + 1) % 2;
    else m_sortDirection = 0;
    kv::g_sortDirection = m_sortDirection;
    const int t = VisibleToColumnIndex(subItem);

    // The selection and the focus stay with their rows, as they do in a list that sorts itself.
    std::set<const AnalyzeItem*> selected;
    for (int row : GetSelectedRows()) selected.insert(GetRowItem(row));
    const AnalyzeItem* focused = GetRowItem(GetFocusedRow());

    {
        // The worker may ask for a row meanwhile and waits; the record lock keeps the statuses
        // that are compared from being replaced during the sort.
        std::lock_guard<std::mutex> rowsLock(m_rowsMutex);
        std::lock_guard<std::mutex> recordLock(AnalyzeItemMutex());
        kv::MergeSortRows(m_rows, [t](const AnalyzeItem* a, const AnalyzeItem* b) {
            return kv::CompareItems(a, b, t);
        });
    }
    m_sortColumn = subItem;

    if (m_list && m_model) {
        wxDataViewItemArray items;
        wxDataViewItem focusItem;
        const int count = GetRowCount();
        for (int row = 0; row < count; ++row) {
            const AnalyzeItem* item = GetRowItem(row);
            if (selected.count(item)) items.push_back(m_model->GetItem(static_cast<unsigned>(row)));
            if (focused && item == focused) focusItem = m_model->GetItem(static_cast<unsigned>(row));
        }
        m_list->UnselectAll();
        if (!items.empty()) m_list->SetSelections(items);
        if (focusItem.IsOk()) m_list->SetCurrentItem(focusItem);
    }
    // Every row may hold another record now.
    RefreshRows();
}
