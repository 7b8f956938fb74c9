// The help viewer of the program: wxWidgets' HTML help, with its window laid out before GTK first
// sizes it, and its pages' Japanese text wrapped at the width of the page view.
#pragma once

#include <wx/html/helpctrl.h>

namespace kv {

class HelpController : public wxHtmlHelpController {
public:
    HelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr) {}

protected:
    // The help frame, with every page of its navigation notebook laid out and a page view that
    // breaks lines in Japanese text.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

}  // namespace kv
