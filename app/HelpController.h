// The help viewer of the program: wxWidgets' HTML help, with its window laid out before GTK first
// sizes it.
#pragma once

#include <wx/html/helpctrl.h>

namespace kv {

class HelpController : public wxHtmlHelpController {
public:
    HelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr) {}

protected:
    // The help frame, with every page of its navigation notebook laid out.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

}  // namespace kv
