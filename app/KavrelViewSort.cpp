// Sorting the rows by a clicked column, with our own merge sort (the rows' comparison is not a
// strict weak ordering).
#include <set>

#include <wx/dataview.h>

#include "app/KavrelListModel.h"
#include "app/KavrelView.h"
#include "app/ListCells.h"
#include "app/ListSort.h"

void CKavrelView::OnColumnClick(wxDataViewEvent& event) {
    SortByListColumn(event.GetColumn());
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
        m_list->Refresh();
    }
}
