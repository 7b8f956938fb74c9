#include "app/DialogOption.h"

#include <wx/button.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include "app/DialogUnitLayout.h"
#include "app/OptionIds.h"

namespace {

// The page shown for a tree item.
class PageItemData : public wxTreeItemData {
public:
    explicit PageItemData(wxWindow* page) : m_page(page) {}
    wxWindow* Page() const { return m_page; }

private:
    wxWindow* m_page;
};

wxWindow* PageOfItem(const wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!item.IsOk()) return nullptr;
    const auto* data = static_cast<const PageItemData*>(tree->GetItemData(item));
    return data ? data->Page() : nullptr;
}

}  // namespace

CDialogOption::CDialogOption() : CDialogOption(kv::OptionTargetsOfActiveView()) {}

CDialogOption::CDialogOption(const kv::OptionTargets& targets)
    // The pages are children of the frame, which owns and destroys them with the dialog.
    : m_pageVisibleColumn(new CFormviewOptionVisibleColumn(targets)),
      m_pageGeneral(new CFormviewOptionGeneral(targets)),
      m_pageNcCodeSetting(new CFormviewOptionNcCodeSetting(targets)),
      m_pageNcCodeCheck(new CFormviewOptionNcCodeCheck(targets)) {
    kv::RegisterOptionControlIds();
    wxXmlResource::Get()->LoadDialog(this, nullptr, "IDD_DIALOG_OPTION");
    // The template's size is converted before its font is set; convert it again in that font.
    SetClientSize(ConvertDialogToPixels(wxSize(266, 230)));
    m_frame = XRCCTRL(*this, "IDC_OPTION_FRAME", wxWindow);
    m_tree = XRCCTRL(*this, "IDC_OPTION_TREE", wxTreeCtrl);
    Bind(wxEVT_BUTTON, &CDialogOption::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogOption::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &CDialogOption::OnCharHook, this);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDialogOption::OnSelChangedTree, this);
    OnInitDialog();
}

CDialogOption::~CDialogOption() {
    // A page whose template could not be created has no parent to destroy it.
    for (wxWindow* page : std::initializer_list<wxWindow*>{m_pageVisibleColumn, m_pageGeneral,
                                                           m_pageNcCodeSetting, m_pageNcCodeCheck})
        if (!page->GetParent()) delete page;
}

void CDialogOption::OnInitDialog() {
    wxWindow* pages[] = {m_pageVisibleColumn, m_pageGeneral, m_pageNcCodeSetting,
                         m_pageNcCodeCheck};
    m_pageVisibleColumn->Create(m_frame);
    m_pageGeneral->Create(m_frame);
    m_pageNcCodeSetting->Create(m_frame);
    m_pageNcCodeCheck->Create(m_frame);

    // One scale for the dialog and its pages, so every page still fits the frame.
    kv::FitDialogUnitLayout({this, pages[0], pages[1], pages[2], pages[3]});
    // Each page is centred in the room inside the frame's border.
    const wxSize room = m_frame->GetClientSize();
    for (wxWindow* page : pages) {
        const wxSize size = page->GetSize();
        page->Move((room.x - size.x) / 2, (room.y - size.y) / 2);
    }

    const wxTreeItemId root = m_tree->AddRoot(wxString());
    const wchar_t* titles[] = {L"表示列", L"一般", L"ＮＣコード設定", L"ＮＣコードチェック"};
    wxTreeItemId first;
    for (int i = 0; i < 4; ++i) {
        const wxTreeItemId item =
            m_tree->AppendItem(root, titles[i], -1, -1, new PageItemData(pages[i]));
        if (i == 0) first = item;
    }
    m_tree->SelectItem(first);
    // GTK's tree may not report a selection made before the window is shown.
    if (!m_pageVisibleColumn->IsShown()) m_pageVisibleColumn->Show();
    CentreOnScreen();
}

void CDialogOption::OnSelChangedTree(wxTreeEvent& event) {
    wxWindow* page = PageOfItem(m_tree, event.GetItem());
    if (page) {
        if (wxWindow* old = PageOfItem(m_tree, event.GetOldItem())) old->Hide();
        page->Show();
    }
    Refresh(true);
}

void CDialogOption::OnOK(wxCommandEvent&) {
    m_pageVisibleColumn->ApplyToView();
    m_pageGeneral->ApplyToView();
    m_pageNcCodeSetting->ApplyToView();
    if (m_pageNcCodeSetting->m_bChanged) m_bAnalysisSettingsChanged = 1;
    m_pageNcCodeCheck->ApplyToView();
    if (m_pageNcCodeCheck->m_bChanged) m_bAnalysisSettingsChanged = 1;
    EndModal(wxID_OK);
}

void CDialogOption::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void CDialogOption::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
        !wxDynamicCast(FindFocus(), wxButton)) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(FindWindow(wxID_OK));
        ProcessWindowEvent(ok);
        return;
    }
    // Escape reaches the dialog's own handling, which cancels.
    event.Skip();
}
