#include "app/FormviewOptionVisibleColumn.h"

#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ColumnTable.h"
#include "app/OptionIds.h"

CFormviewOptionVisibleColumn::CFormviewOptionVisibleColumn(const kv::OptionTargets& targets)
    : m_targets(targets) {}

CFormviewOptionVisibleColumn::~CFormviewOptionVisibleColumn() = default;

bool CFormviewOptionVisibleColumn::Create(wxWindow* parent) {
    kv::RegisterOptionControlIds();
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "IDD_FORMVIEW_OPTION_VISIBLECOLUMN"))
        return false;
    m_list = XRCCTRL(*this, "IDC_OPTION_LIST", wxListCtrl);
    OnInitDialog();
    return true;
}

void CFormviewOptionVisibleColumn::OnInitDialog() {
    // GTK's list shows check boxes only in report mode: one column without a header, as wide as
    // the list, gives the same single column of titles.
    m_list->EnableCheckBoxes(true);
    m_list->InsertColumn(0, wxString());
    const std::vector<ColumnEntry>& columns = *m_targets.columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const long item = m_list->InsertItem(static_cast<long>(i), wxString(columns[i].title));
        if (item >= 0) m_list->CheckItem(item, columns[i].visible != 0);
    }
    m_list->SetColumnWidth(0, wxLIST_AUTOSIZE);
}

void CFormviewOptionVisibleColumn::ApplyToView() {
    std::vector<ColumnEntry>& columns = *m_targets.columns;
    const long count = m_list->GetItemCount();
    for (size_t i = 0; i < columns.size(); ++i) {
        const long item = static_cast<long>(i);
        // An entry without an item keeps its flag.
        if (item < count) columns[i].visible = m_list->IsItemChecked(item) ? 1 : 0;
    }
    if (m_targets.rebuildColumns) m_targets.rebuildColumns();
}
