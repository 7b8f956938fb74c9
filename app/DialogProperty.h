// The detail window: one file's check detail text in a read-only, fixed-pitch text field that
// fills a small resizable tool window.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/string.h>

class wxTextCtrl;
class wxSizeEvent;

// The text field of template 133.
constexpr int IDC_EDIT_PROPERTY = 1005;

class CDialogProperty : public wxDialog {
public:
    // Copies text and title; the window itself is made here, hidden. parent may
    // be null.
    CDialogProperty(const wxString& text, const wxString& title, wxWindow* parent = nullptr);
    ~CDialogProperty() override;

    wxTextCtrl* GetEdit() const { return m_edit; }

    // Width in pixels between two tab stops of the text field.
    int GetTabStopWidth() const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnResetCaret();
    void LayoutEdit();
    void SetTabStops();

    wxTextCtrl* m_edit = nullptr;
    wxString m_strText;
    wxString m_strTitle;
    wxFont m_font;
};
