#include "app/DialogProperty.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/textctrl.h>

#include "resources/resource.h"

namespace {

// Distance between tab stops, in dialog units, and the point size of the window and its text.
constexpr int kTabStopDialogUnits = 16;
constexpr int kFontPointSize = 9;
// Tab stops set ahead: enough for the longest block text, in which every character is a tab.
constexpr int kTabStopCount = 260;

}  // namespace

CDialogProperty::CDialogProperty(const wxString& text, const wxString& title, wxWindow* parent)
    : m_strText(text), m_strTitle(title) {
    // Template 133 is made here rather than loaded from a resource, so that the window is created
    // with its tool-window style, and sized in its own font.
    const wxString caption = wxString::FromUTF8("プロパティ");
    const long style =
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW;
#ifdef __WXGTK__
    // GTK takes a window's type (tool window or dialog) only when the window is created, and
    // wxDialog::Create always asks for a dialog. The window is created as a top-level window of
    // its own style, then marked as the dialog it is for everything else.
    wxTopLevelWindow::Create(parent, IDD_DIALOG_PROPERTY, caption, wxDefaultPosition, wxDefaultSize,
                             style | wxTAB_TRAVERSAL);
    SetExtraStyle(GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
#else
    Create(parent, IDD_DIALOG_PROPERTY, caption, wxDefaultPosition, wxDefaultSize, style);
#endif
    SetFont(wxFont(wxFontInfo(kFontPointSize)));
    SetClientSize(ConvertDialogToPixels(wxSize(150, 151)));
    // Its place in the template; the window lays it over its whole client area.
    m_edit = new wxTextCtrl(this, IDC_EDIT_PROPERTY, wxString(),
                            ConvertDialogToPixels(wxPoint(12, 19)),
                            ConvertDialogToPixels(wxSize(94, 54)),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL |
                                wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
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
