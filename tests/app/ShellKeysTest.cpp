// The keys of the accelerator table, pressed for real. These tests run alone: the simulated keys
// go to whichever window of the display has the focus.
#include "tests/app/ShellFixture.h"

namespace {

using namespace shell;

// The keys are pressed for real, on the list that fills the frame.
class Keys : public testing::Test {
protected:
    void SetUp() override {
        Frame().Raise();
        auto* view = wxDynamicCast(App().GetDocManager()->GetCurrentView(), CKavrelView);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetListCtrl(), nullptr);
        view->GetListCtrl()->SetFocus();
        RunUntil([] { return Frame().IsActive(); });
        wxTheApp->Yield(true);
        g_events.menuCommands.clear();
    }
    int Count(int id) const {
        int n = 0;
        for (int c : g_events.menuCommands) n += (c == id);
        return n;
    }
};

TEST_F(Keys, DeleteKeySendsDeleteSelectedOnce) {
    ModalRecorder modal;
    wxUIActionSimulator sim;
    sim.Char(WXK_DELETE);
    RunUntil([this] { return Count(ID_DELETE_SELECTED) > 0; });
    wxTheApp->Yield(true);
    EXPECT_EQ(Count(ID_DELETE_SELECTED), 1);
    EXPECT_EQ(Count(ID_HELP_CONTENTS), 0);
}

TEST_F(Keys, F1OpensHelpContentsAndTellsThatTheFileIsMissing) {
    ModalRecorder modal;
    wxUIActionSimulator sim;
    sim.Char(WXK_F1);
    RunUntil([&modal] { return !modal.requests.empty(); });
    wxTheApp->Yield(true);
    EXPECT_EQ(Count(ID_HELP_CONTENTS), 1);
    ASSERT_EQ(modal.requests.size(), 1u);  // the test binary has no help file beside it
    EXPECT_EQ(modal.requests[0].kind, kv::ModalRequest::MESSAGE);
    EXPECT_EQ(modal.requests[0].text, wxString(L"ヘルプファイルが見つかりませんでした。"));
    EXPECT_FALSE(modal.requests[0].okCancel);
}

}  // namespace
