#include "app/DialogProperty.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// Distance between tab stops, in dialog units, and the point size of the text.
constexpr int kTabStopDialogUnits = 16;
constexpr int kFontPointSize = 9;
// Tab stops set ahead: enough for the longest block text, in which every character is a tab.
constexpr int kTabStopCount = 260;

}  // namespace

CDialogProperty::CDialogProperty(const wxString& text, const wxString& title, wxWindow* parent)
    : m_strText(text), m_strTitle(title) {
    wxXmlResource::GetXRCID("IDC_EDIT_PROPERTY", IDC_EDIT_PROPERTY);
    if (wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DIALOG_PROPERTY")) {
        m_edit = XRCCTRL(*this, "IDC_EDIT_PROPERTY", wxTextCtrl);
        SetWindowStyleFlag(GetWindowStyleFlag() | wxFRAME_TOOL_WINDOW);
    } else {
        // Without its resource the window is built the same way here.
        Create(parent, wxID_ANY, wxString::FromUTF8("プロパティ"), wxDefaultPosition,
               wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW);
        SetSize(ConvertDialogToPixels(wxSize(150, 151)));
        m_edit = new wxTextCtrl(this, IDC_EDIT_PROPERTY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL |
                                    wxVSCROLL | wxBORDER_SUNKEN);
    }
    Bind(wxEVT_INIT_DIALOG, &CDialogProperty::OnInitDialog, this);
    Bind(wxEVT_SIZE, &CDialogProperty::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, &CDialogProperty::OnCharHook, this);
}

CDialogProperty::~CDialogProperty() = default;

int CDialogProperty::GetTabStopWidth() const {
    return ConvertDialogToPixels(wxSize(kTabStopDialogUnits, 0)).x;
}

void CDialogProperty::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    if (!m_edit) return;
    SetTitle(m_strTitle);
    m_font = wxFont(wxFontInfo(kFontPointSize).Family(wxFONTFAMILY_TELETYPE));
    m_edit->SetFont(m_font);
    m_edit->SetBackgroundColour(*wxWHITE);
    m_edit->SetValue(m_strText);
    SetTabStops();
    LayoutEdit();
    m_edit->SetFocus();
    // The caret is put back at the start once the window is shown and the field has the focus,
    // so that nothing is selected and the first line is in view.
    CallAfter(&CDialogProperty::OnResetCaret);
}

void CDialogProperty::SetTabStops() {
    // The GTK text field takes its tab stops in tenths of a millimetre at a fixed 100 pixels per
    // inch, whatever the screen's resolution: 2.54 tenths per pixel.
    constexpr double kTenthsPerPixel = 2.54;
    const int step = GetTabStopWidth();
    wxArrayInt tabs;
    for (int i = 1; i <= kTabStopCount; ++i)
        tabs.Add(static_cast<int>(i * step * kTenthsPerPixel + 0.5));
    wxTextAttr attr;
    attr.SetTabs(tabs);
    m_edit->SetDefaultStyle(attr);
    m_edit->SetStyle(0, m_edit->GetLastPosition(), attr);
}

void CDialogProperty::OnResetCaret() {
    if (!m_edit) return;
    m_edit->SetSelection(0, 0);
    m_edit->SetInsertionPoint(0);
    m_edit->ShowPosition(0);
}

void CDialogProperty::OnSize(wxSizeEvent&) {
    // Not passed on: the default handling would stretch the only child over the whole client area,
    // margin and all.
    if (!m_edit) {
        // A size event before the field exists: lay out again once it does.
        CallAfter(&CDialogProperty::LayoutEdit);
        return;
    }
    LayoutEdit();
}

void CDialogProperty::LayoutEdit() {
    if (!m_edit) return;
    const wxSize client = GetClientSize();
    const int left = 1, top = 1;
    const int right = client.x - 1, bottom = client.y - 1;
    m_edit->SetSize(left, top, std::max(0, right - left), std::max(0, bottom - top));
    m_edit->Refresh();
}

void CDialogProperty::OnCharHook(wxKeyEvent& event) {
    // Escape closes the window also while the focus is in the text field; the window has no
    // button that would do it.
    if (event.GetKeyCode() == WXK_ESCAPE && IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}
