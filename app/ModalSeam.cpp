#include "app/ModalSeam.h"

#include <libintl.h>

#include <utility>

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "platform/FileSystem.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

namespace kv {

namespace {

ModalHandler& Handler() {
    static ModalHandler handler;
    return handler;
}

// A GTK label without its mnemonic: "_S" marks a key, "__" is an underscore, and the form "(_S)"
// that Japanese labels use goes as a whole.
wxString WithoutGtkMnemonic(const char* label) {
    wxString marked;
    const wxString text = wxString::FromUTF8(label);
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] == '&') {
            marked += "&&";
        } else if (text[i] == '_' && i + 1 < text.length() && text[i + 1] == '_') {
            marked += '_';
            ++i;
        } else {
            marked += text[i] == '_' ? wxUniChar('&') : text[i];
        }
    }
    return wxStripMenuCodes(marked, wxStrip_Mnemonics | wxStrip_CJKMnemonics);
}

// The title of a file dialog: the caller's, or where it gives none the toolkit's own, in the
// language of the locale (wxWidgets' default prompt has no translation): "Select a File" for an
// open dialog, and for a save dialog GTK's "Save As", whose only text is its stock label.
wxString FileDialogTitle(const wxString& title, bool save) {
    if (!title.empty()) return title;
    if (!save) return wxString::FromUTF8(dgettext("gtk30", "Select a File"));
    // The label's context and text as one catalog key; an untranslated key comes back as it went.
    static const char kKey[] = "Stock label\004Save _As";
    const char* label = dgettext("gtk30", kKey);
    return WithoutGtkMnemonic(label == kKey ? kKey + sizeof "Stock label" : label);
}

// Appends ".ext" to a chosen save path whose file name has no extension.
wxString WithDefaultExtension(const wxString& path, const wxString& defaultExt) {
    if (defaultExt.empty()) return path;
    wxFileName name(path);
    if (name.HasExt()) return path;
    return path + "." + defaultExt;
}

}  // namespace

wxString CaseBlindWildcard(const wxString& wildcard) {
    const wxArrayString fields = wxSplit(wildcard, '|', '\0');
    wxString result;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) result += '|';
        // Descriptions stand at the even places, patterns at the odd ones; a pattern that has
        // brackets of its own is left as it is.
        if (i % 2 == 0 || fields[i].Find('[') != wxNOT_FOUND) {
            result += fields[i];
            continue;
        }
        for (const wxUniChar c : fields[i]) {
            const wxString lower = wxString(c).Lower(), upper = wxString(c).Upper();
            if (lower == upper || lower.length() != 1 || upper.length() != 1) {
                result += c;
            } else {
                result += "[" + lower + upper + "]";
            }
        }
    }
    return result;
}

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
    wxFileDialog dialog(parent, FileDialogTitle(title, false), initialDir, wxString(),
                        CaseBlindWildcard(wildcard),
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
    wxFileDialog dialog(parent, FileDialogTitle(title, false), current.GetPath(),
                        current.GetFullName(), CaseBlindWildcard(wildcard),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = dialog.GetPath();
    return true;
}

namespace {

// One showing of the save dialog, without its own question about an existing file: the name it
// gives may still get an extension.
bool AskSaveFile(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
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
        *path = answer.paths[0];
        return true;
    }
    wxFileDialog dialog(parent, FileDialogTitle(title, true), initialDir, defaultName, wildcard,
                        wxFD_SAVE);
    dialog.SetFilterIndex(filterIndex);
    if (dialog.ShowModal() != wxID_OK) return false;
    *path = dialog.GetPath();
    return true;
}

// Whether the file at path may be written: yes when there is none, else the user's answer to the
// question about it.
bool MayWrite(wxWindow* parent, const wxString& path) {
    const std::wstring wide = path.ToStdWstring();
    if (!PathExists(wide) || IsDirectory(wide)) return true;
    const PathParts parts = SplitPath(wide);
    const wxString name = PathForDisplay(parts.fname + parts.ext);
    return ShowMessage(parent, name + L" は既に存在します。\n上書きしますか？", true) == wxID_OK;
}

}  // namespace

// The extension is added after the dialog has closed, so the dialog cannot ask about the name
// that will be written: the question is asked here, and a "no" brings the dialog back with the
// name, as the dialog's own question would.
bool ChooseSaveFile(wxWindow* parent, const wxString& wildcard, const wxString& initialDir,
                    const wxString& defaultName, wxString* path, const wxString& defaultExt,
                    const wxString& title, int filterIndex) {
    wxString folder = initialDir, name = defaultName;
    for (;;) {
        wxString chosen;
        if (!AskSaveFile(parent, wildcard, folder, name, &chosen, defaultExt, title, filterIndex))
            return false;
        chosen = WithDefaultExtension(chosen, defaultExt);
        if (MayWrite(parent, chosen)) {
            *path = chosen;
            return true;
        }
        const PathParts parts = SplitPath(chosen.ToStdWstring());
        folder = parts.dir;
        name = parts.fname + parts.ext;
    }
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
