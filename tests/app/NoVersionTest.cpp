// A program binary without a version block: the about box shows the zero version.
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/AboutDlg.h"
#include "app/ModalSeam.h"
#include "app/VersionText.h"

namespace {

// The modal handler plays the user: it reads the label while the dialog exists, then cancels. If
// the dialog or its label is not found, `shown` stays empty and the last check fails.
TEST(NoVersionBlock, AboutBoxShowsZeroVersion) {
    EXPECT_EQ(GetVersionText(), "Version 0.00.0000.0000");
    wxString shown;
    kv::SetModalHandler([&shown](const kv::ModalRequest& request) {
        if (request.kind == kv::ModalRequest::DIALOG) {
            if (auto* text = XRCCTRL(*request.dialog, "IDC_STATIC_VERSION", wxStaticText)) {
                shown = text->GetLabel();
            }
        }
        kv::ModalAnswer answer;
        answer.code = wxID_CANCEL;
        return answer;
    });
    CAboutDlg dialog;
    EXPECT_EQ(kv::ShowModalDialog(dialog), wxID_CANCEL);
    // The handler holds a reference to the local `shown`, so it is taken out before the test
    // returns.
    kv::SetModalHandler({});
    EXPECT_EQ(shown, "Version 0.00.0000.0000");
}

}  // namespace
