#include "app/HelpController.h"

#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/notebook.h>

#include "app/HelpLineBreaks.h"

namespace kv {

namespace {

wxNotebook* FindNotebook(wxWindow* window) {
    if (wxNotebook* notebook = wxDynamicCast(window, wxNotebook)) return notebook;
    for (wxWindow* child : window->GetChildren()) {
        if (wxNotebook* notebook = FindNotebook(child)) return notebook;
    }
    return nullptr;
}

}  // namespace

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    if (!frame) return frame;
    if (wxHtmlHelpWindow* help = frame->GetHelpWindow()) {
        if (wxHtmlWindow* page = help->GetHtmlWindow()) UseJapaneseLineBreaks(*page);
    }
    // The pages of the contents, index and search tabs keep the small sizes that their controls
    // were created with until a page is first shown, and GTK allocates the index page before that:
    // its list would get less than the list's scroll bars need. Laying the pages out at the size of
    // the notebook before the frame appears gives every list its room.
    frame->Layout();
    if (wxNotebook* notebook = FindNotebook(frame)) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            wxWindow* page = notebook->GetPage(i);
            page->SetSize(notebook->GetClientSize());
            page->Layout();
        }
    }
    return frame;
}

}  // namespace kv
