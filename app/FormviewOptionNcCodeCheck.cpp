#include "app/FormviewOptionNcCodeCheck.h"

#include <algorithm>
#include <memory>
#include <new>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "app/DialogCodeCheckParameter.h"
#include "app/ModalSeam.h"
#include "app/OptionIds.h"
#include "resources/resource.h"

namespace {

// Widths of the columns "チェック名", "基準値名" and "基準値", in pixels of a 9-point text.
constexpr int kColumnWidths[3] = {90, 90, 60};
// Room around a cell's text.
constexpr int kCellPadding = 16;

// Menu 138: one pop-up with the edit command. Built here when the resources do not hold it.
std::unique_ptr<wxMenu> LoadReferenceValueMenu() {
    if (wxMenu* menu = wxXmlResource::Get()->LoadMenu("IDR_MENU_NCCODECHECK"))
        return std::unique_ptr<wxMenu>(menu);
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EDIT_REFERENCE_VALUE, L"基準値...");
    return menu;
}

}  // namespace

CFormviewOptionNcCodeCheck::CFormviewOptionNcCodeCheck(const kv::OptionTargets& targets)
    : m_targets(targets) {}

CFormviewOptionNcCodeCheck::~CFormviewOptionNcCodeCheck() = default;

bool CFormviewOptionNcCodeCheck::Create(wxWindow* parent) {
    kv::RegisterOptionControlIds();
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "IDD_FORMVIEW_OPTION_NCCODECHECK"))
        return false;
    m_list = XRCCTRL(*this, "IDC_OPTION_LIST", wxListCtrl);
    m_list->Bind(wxEVT_CONTEXT_MENU, &CFormviewOptionNcCodeCheck::OnRClickList, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFormviewOptionNcCodeCheck::OnDblClkList, this);
    // The list gets its final size only when the dialog is laid out.
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitColumnWidths();
    });
    Bind(wxEVT_MENU, &CFormviewOptionNcCodeCheck::OnEditReferenceValue, this,
         ID_EDIT_REFERENCE_VALUE);
    OnInitDialog();
    return true;
}

void CFormviewOptionNcCodeCheck::OnInitDialog() {
    m_list->InsertColumn(0, L"チェック名", wxLIST_FORMAT_LEFT, kColumnWidths[0]);
    m_list->InsertColumn(1, L"基準値名", wxLIST_FORMAT_LEFT, kColumnWidths[1]);
    m_list->InsertColumn(2, L"基準値", wxLIST_FORMAT_RIGHT, kColumnWidths[2]);
    for (size_t i = 0; i < m_targets.pluginEntries->size(); ++i) {
        if (!InsertCheckRow(i)) break;
    }
    FitColumnWidths();
}

void CFormviewOptionNcCodeCheck::FitColumnWidths() {
    // The widths are meant for a 9-point text 12 pixels high; this platform's text and cell
    // padding are larger, so a column grows with the font and to its widest text.
    // When the three do not fit the list, the two name columns give up room in proportion to their
    // widths, so that the value column always shows whole.
    const double fontScale = m_list->GetCharHeight() / 12.0;
    int widths[3];
    for (int column = 0; column < 3; ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        m_list->GetColumn(column, header);
        int widest = m_list->GetTextExtent(header.GetText()).x;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            widest = std::max(widest, m_list->GetTextExtent(m_list->GetItemText(row, column)).x);
        widths[column] = std::max(static_cast<int>(kColumnWidths[column] * fontScale),
                                  widest + kCellPadding);
    }
    const int available = m_list->GetClientSize().x - widths[2];
    const int names = widths[0] + widths[1];
    if (available > 0 && names > available) {
        widths[0] = widths[0] * available / names;
        widths[1] = available - widths[0];
    }
    for (int column = 0; column < 3; ++column) m_list->SetColumnWidth(column, widths[column]);
}

bool CFormviewOptionNcCodeCheck::InsertCheckRow(size_t i) {
    // Rows are appended in plug-in order, so a row can only follow the row of plug-in i - 1.
    if (m_rows.size() != i) return false;
    const PluginEntry& entry = (*m_targets.pluginEntries)[i];
    try {
        m_rows.push_back({entry.checkName, entry.referenceName, entry.referenceValue, i});
    } catch (const std::bad_alloc&) {
        return false;
    }
    const long row = static_cast<long>(i);
    if (m_list->InsertItem(row, wxString()) != row) {
        m_rows.pop_back();
        return false;
    }
    for (int column = 0; column < 3; ++column)
        m_list->SetItem(row, column, wxString(kv::CheckRowCellText(m_rows.back(), column)));
    return true;
}

void CFormviewOptionNcCodeCheck::DeleteCheckRows() {
    if (m_list) m_list->DeleteAllItems();
    m_rows.clear();
}

const kv::CheckParameterRow* CFormviewOptionNcCodeCheck::GetCheckRow(long i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_rows.size()) return nullptr;
    return &m_rows[static_cast<size_t>(i)];
}

void CFormviewOptionNcCodeCheck::RefreshRows() {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        for (int column = 0; column < 3; ++column)
            m_list->SetItem(static_cast<long>(i), column,
                            wxString(kv::CheckRowCellText(m_rows[i], column)));
    }
    m_list->Refresh(true);
}

long CFormviewOptionNcCodeCheck::EditableSelectedRow() const {
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const kv::CheckParameterRow* record = GetCheckRow(row);
    return record && kv::HasReferenceValue(*record) ? row : -1;
}

void CFormviewOptionNcCodeCheck::OnEditReferenceValue(wxCommandEvent&) {
    const long row = EditableSelectedRow();
    if (row >= 0) {
        kv::CheckParameterRow& record = m_rows[static_cast<size_t>(row)];
        CDialogCodeCheckParameter dialog;
        dialog.m_strReferenceName = record.referenceName;
        dialog.m_dReferenceValue = record.referenceValue;
        if (kv::ShowModalDialog(dialog) == wxID_OK) record.referenceValue = dialog.m_dReferenceValue;
    }
    RefreshRows();
    FitColumnWidths();
}

void CFormviewOptionNcCodeCheck::OnRClickList(wxContextMenuEvent&) {
    if (EditableSelectedRow() < 0) return;
    std::unique_ptr<wxMenu> menu = LoadReferenceValueMenu();
    // The page receives the chosen command.
    PopupMenu(menu.get());
}

void CFormviewOptionNcCodeCheck::OnDblClkList(wxListEvent&) {
    if (EditableSelectedRow() < 0) return;
    wxCommandEvent command(wxEVT_MENU, ID_EDIT_REFERENCE_VALUE);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void CFormviewOptionNcCodeCheck::ApplyToView() {
    for (const kv::CheckParameterRow& record : m_rows) {
        PluginEntry& entry = (*m_targets.pluginEntries)[record.pluginIndex];
        if (kv::CopyIfChanged(record.referenceValue, entry.referenceValue)) m_bChanged = 1;
    }
}
