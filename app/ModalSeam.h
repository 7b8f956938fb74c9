// Every modal interaction of the program (message boxes, the open, save and folder dialogs and the
// program's own modal dialogs) goes through these functions. With no handler set they show the
// real window to the user; a test sets a handler that answers in the user's place.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxDialog;
class wxWindow;

namespace kv {

struct ModalRequest {
    enum Kind { MESSAGE, DIALOG, OPEN_FILES, OPEN_FILE, SAVE_FILE, FOLDER } kind = MESSAGE;
    wxString text;            // MESSAGE: the message
    bool okCancel = false;    // MESSAGE: OK and Cancel, else OK only
    wxDialog* dialog = nullptr;  // DIALOG: shown modally while the handler runs
    wxString title;           // file and folder dialogs: the dialog's title (may be empty)
    wxString wildcard;        // OPEN_FILES, OPEN_FILE, SAVE_FILE: "description|pattern|..."
    int filterIndex = 0;      // OPEN_FILES, OPEN_FILE, SAVE_FILE: the filter shown first (0-based)
    wxString initialDir;      // file and folder dialogs
    wxString defaultName;     // OPEN_FILE, SAVE_FILE: the file name proposed (OPEN_FILE: a path)
    wxString defaultExt;      // SAVE_FILE: appended, with a dot, to a name chosen without one
};

struct ModalAnswer {
    int code = wxID_OK;       // wxID_OK or wxID_CANCEL (DIALOG: the dialog's end code)
    wxArrayString paths;      // OPEN_FILES: the chosen files; OPEN_FILE, SAVE_FILE, FOLDER: one path
};

// For DIALOG requests the handler runs while the dialog is shown modally: it may operate the
// dialog's controls and press its buttons (which ends the dialog by the dialog's own code); if the
// dialog is still open when the handler returns, it is ended with the answer's code.
using ModalHandler = std::function<ModalAnswer(const ModalRequest&)>;

// The wildcard ("description|pattern|...") with every letter of its patterns matched without
// regard to case ("*.nc" becomes "*.[nN][cC]"), as the open dialogs use it: the file chooser of
// this desktop compares patterns case by case, and O1234.NC is as much an NC file as low.nc.
wxString CaseBlindWildcard(const wxString& wildcard);

// Replaces the handler; an empty one shows every window to the user again.
void SetModalHandler(ModalHandler handler);

// A message box captioned with the application title, with the exclamation icon and OK (or OK and
// Cancel). Returns wxID_OK or wxID_CANCEL.
int ShowMessage(wxWindow* parent, const wxString& text, bool okCancel = false);

// Runs the dialog modally and returns its end code.
int ShowModalDialog(wxDialog& dialog);

// The open dialog with multiple selection; existing files only. Returns true and fills paths (full
// paths, in the dialog's order) when the user chose; false when cancelled.
bool ChooseOpenFiles(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
                     wxArrayString* paths, const wxString& title = wxString(), int filterIndex = 0);

// The open dialog for one existing file, opened with defaultPath as its file name (its folder is
// where the dialog starts). Returns true and sets path when the user chose a file.
bool ChooseOpenFile(wxWindow* parent, const wxString& wildcard, const wxString& defaultPath,
                    wxString* path, const wxString& title = wxString());

// The save dialog. defaultExt is appended, with a dot, to a name chosen without an extension;
// when the file of the resulting name exists, the user is asked (a message with OK and Cancel)
// whether to replace it, and Cancel shows the dialog again. Returns true and sets path when the
// user chose a file.
bool ChooseSaveFile(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
                    const wxString& defaultName, wxString* path,
                    const wxString& defaultExt = wxString(), const wxString& title = wxString(),
                    int filterIndex = 0);

// The folder dialog, opened at initialDir. Returns true and sets path when the user chose a
// folder.
bool ChooseFolder(wxWindow* parent, const wxString& initialDir, wxString* path,
                  const wxString& title = wxString());

}  // namespace kv
