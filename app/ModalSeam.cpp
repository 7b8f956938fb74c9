#include "app/ModalSeam.h"

#include <utility>

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "resources/StringTable.h"
#include "resources/resource.h"

namespace kv {

namespace {

ModalHandler& Handler() {
    static ModalHandler handler;
    return handler;
}

// Appends ".ext" to a chosen save path whose file name has no extension.
wxString WithDefaultExtension(const wxString& path, const wxString& defaultExt) {
    if (defaultExt.empty()) return path;
    wxFileName name(path);
    if (name.HasExt()) return path;
    return path + "." + defaultExt;
}

}  // namespace

void SetModalHandler(ModalHandler handler) { Handler() = std::move(handler); }

int ShowMessage(wxWindow* parent, const wxString& text, bool okCancel) {
    if (Handler()) {
        ModalRequest request;
        request.kind = ModalRequest::MESSAGE;
        request.text = text;
        request.okCancel = okCancel;
        return Handler()(request).code == wxID_OK ? wxID_OK : wxID_CANCEL;
    }
    wxMessageDialog box(parent, text, GetResourceString(AFX_IDS_APP_TITLE),
                        (okCancel ? wxOK | wxCANCEL : wxOK) | wxICON_EXCLAMATION);
    return box.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

int ShowModalDialog(wxDialog& dialog) {
    if (Handler()) {
        ModalHandler handler = Handler();
        // The handler runs inside the dialog's modal loop, so the dialog has been initialised and
        // its own button handlers end it exactly as they do for a user.
        dialog.CallAfter([&dialog, handler] {
            ModalRequest request;
            request.kind = ModalRequest::DIALOG;
            request.dialog = &dialog;
            const ModalAnswer answer = handler(request);
            if (dialog.IsModal()) dialog.EndModal(answer.code);
        });
    }
    return dialog.ShowModal();
}

bool ChooseOpenFiles(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
                     wxArrayString* paths, const wxString& title, int filterIndex) {
    if (Handler()) {
        ModalRequest request;
        request.kind = ModalRequest::OPEN_FILES;
        request.title = title;
        request.wildcard = wildcard;
        request.filterIndex = filterIndex;
        request.initialDir = initialDir;
        const ModalAnswer answer = Handler()(request);
        if (answer.code != wxID_OK) return false;
        *paths = answer.paths;
        return true;
    }
    wxFileDialog dialog(parent, title.empty() ? wxString(wxFileSelectorPromptStr) : title,
                        initialDir, wxString(), wildcard,
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(filterIndex);
    if (dialog.ShowModal() != wxID_OK) return false;
    paths->Clear();
    dialog.GetPaths(*paths);
    return true;
}

bool ChooseOpenFile(wxWindow* parent, const wxString& wildcard, const wxString& defaultPath,
                    wxString* path, const wxString& title) {
    if (Handler()) {
        ModalRequest request;
        request.kind = ModalRequest::OPEN_FILE;
        request.title = title;
        request.wildcard = wildcard;
        request.defaultName = defaultPath;
        const ModalAnswer answer = Handler()(request);
        if (answer.code != wxID_OK || answer.paths.empty()) return false;
        *path = answer.paths[0];
        return true;
    }
    const wxFileName current(defaultPath);
    wxFileDialog dialog(parent, title.empty() ? wxString(wxFileSelectorPromptStr) : title,
                        current.GetPath(), current.GetFullName(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = dialog.GetPath();
    return true;
}

bool ChooseSaveFile(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
                    const wxString& defaultName, wxString* path, const wxString& defaultExt,
                    const wxString& title, int filterIndex) {
    if (Handler()) {
        ModalRequest request;
        request.kind = ModalRequest::SAVE_FILE;
        request.title = title;
        request.wildcard = wildcard;
        request.filterIndex = filterIndex;
        request.initialDir = initialDir;
        request.defaultName = defaultName;
        request.defaultExt = defaultExt;
        const ModalAnswer answer = Handler()(request);
        if (answer.code != wxID_OK || answer.paths.empty()) return false;
        *path = WithDefaultExtension(answer.paths[0], defaultExt);
        return true;
    }
    wxFileDialog dialog(parent, title.empty() ? wxString(wxFileSelectorPromptStr) : title,
                        initialDir, defaultName, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetFilterIndex(filterIndex);
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = WithDefaultExtension(dialog.GetPath(), defaultExt);
    return true;
}

bool ChooseFolder(wxWindow* parent, const wxString& initialDir, wxString* path,
                  const wxString& title) {
    if (Handler()) {
        ModalRequest request;
        request.kind = ModalRequest::FOLDER;
        request.title = title;
        request.initialDir = initialDir;
        const ModalAnswer answer = Handler()(request);
        if (answer.code != wxID_OK || answer.paths.empty()) return false;
        *path = answer.paths[0];
        return true;
    }
    wxDirDialog dialog(parent, title.empty() ? wxString(wxDirSelectorPromptStr) : title,
                       initialDir, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = dialog.GetPath();
    return true;
}

}  // namespace kv
