// The options dialog: a tree of four page names on the left and, in the frame on the right, the
// page chosen in the tree. The pages edit copies of the view's settings; OK writes every page
// into the view, in the order of the tree, and Cancel (also Escape and the close box) writes
// nothing.
#pragma once

#include <wx/dialog.h>

#include "app/FormviewOptionGeneral.h"
#include "app/FormviewOptionNcCodeCheck.h"
#include "app/FormviewOptionNcCodeSetting.h"
#include "app/FormviewOptionVisibleColumn.h"
#include "app/OptionTargets.h"

class wxKeyEvent;
class wxTreeCtrl;
class wxTreeEvent;

class CDialogOption : public wxDialog {
public:
    // Edits the settings of the application's active list view.
    CDialogOption();
    // Edits the given settings.
    explicit CDialogOption(const kv::OptionTargets& targets);
    ~CDialogOption() override;

    // Applies the pages (visible columns, general, NC settings, checks) and ends with wxID_OK;
    // m_bAnalysisSettingsChanged is set when the NC-setting or the check page changed a value.
    void OnOK(wxCommandEvent& event);
    // Ends with wxID_CANCEL; nothing is written.
    void OnCancel(wxCommandEvent& event);
    // Hides the page of the item left and shows the page of the item chosen.
    void OnSelChangedTree(wxTreeEvent& event);

    wxWindow* m_frame = nullptr;  // the etched frame; its client area is the room for a page
    wxTreeCtrl* m_tree = nullptr;
    int m_bAnalysisSettingsChanged = 0;
    CFormviewOptionVisibleColumn* m_pageVisibleColumn;
    CFormviewOptionGeneral* m_pageGeneral;
    CFormviewOptionNcCodeSetting* m_pageNcCodeSetting;
    CFormviewOptionNcCodeCheck* m_pageNcCodeCheck;

private:
    void OnInitDialog();
    // Enter anywhere but on a button presses OK, as the dialog's default button.
    void OnCharHook(wxKeyEvent& event);
};
