// The options command of the program's real view with the real options dialog: OK resets the rows
// only when a machine setting or a reference value changed, and restarts only a running analysis.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "analysis/AnalyzeItem.h"
#include "app/DialogOption.h"
#include "app/ModalSeam.h"
#include "resources/resource.h"
#include "tests/support/TempFolder.h"
#include "tests/app/ViewTestApp.h"

namespace {

// Keeps handling window events while time passes, so that events queued meanwhile are delivered;
// the short sleep keeps the loop from using a whole processor core.
void Wait(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class OptionsCommandTest : public testing::Test {
protected:
    // The tests share one view, so each starts with no worker and no rows. The feed rate is put
    // back as well: had an earlier test left 8000 there, typing 8000 would be no change and would
    // reset nothing.
    void SetUp() override {
        CKavrelView& view = View();
        view.DeleteWorker();
        view.DeleteAllItemData();
        view.DeleteAllRows();
        view.RapidFeedrate = 16000;
    }
    void TearDown() override {
        View().DeleteWorker();
        Wait(20);
        kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });
    }

    // Runs the options command; edit types into the real dialog, which is then confirmed.
    void Options(const std::function<void(CDialogOption&)>& edit) {
        // `edit` is captured by value because the handler stays installed after Options returns
        // and may still answer the end message of a run.
        kv::SetModalHandler([edit](const kv::ModalRequest& request) {
            // Other requests (the end message of a run) are confirmed.
            auto* dialog = dynamic_cast<CDialogOption*>(request.dialog);
            if (!dialog) return kv::ModalAnswer{};
            if (edit) edit(*dialog);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            // The click goes through the real OK button's event handler, so the dialog's own OK
            // code runs before the answer is returned.
            dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
            return kv::ModalAnswer{};
        });
        wxCommandEvent command(wxEVT_MENU, ID_OPTIONS);
        // The event is processed before the call returns, so a test can check the view right after
        // Options.
        View().ProcessEvent(command);
    }
    // ChangeValue sets the text without sending a text event. A failed assertion here leaves only
    // this function; OK is still pressed afterwards.
    static void TypeRapidFeedrate(CDialogOption& dialog, const char* text) {
        wxWindow* edit = dialog.m_pageNcCodeSetting->FindWindow(XRCID("IDC_RAPID_FEEDRATE"));
        ASSERT_NE(edit, nullptr);
        static_cast<wxTextCtrl*>(edit)->ChangeValue(text);
    }
    // Every row names the same file, so one written program serves any number of rows.
    void AddRows(int count, const std::string& program = "G01 X1. F100\n") {
        files.Write(L"a.nc", program);
        for (int i = 0; i < count; ++i) ASSERT_GE(View().InsertFileItem(files.Path(L"a.nc")), 0);
    }
    std::vector<std::wstring> Statuses() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < View().GetRowCount(); ++i) out.push_back(View().GetRowItem(i)->status);
        return out;
    }

    kvtest::TempFolder files;
};

TEST_F(OptionsCommandTest, OkWithoutChangeKeepsTheResults) {
    AddRows(2);
    // The status is set by hand, which gives finished rows without a run, so a worker found later
    // can only come from the options command.
    for (int i = 0; i < 2; ++i) View().GetRowItem(i)->status = kStatusAnalyzed;
    // Without an edit the dialog is confirmed just as it opened.
    Options(nullptr);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(2, kStatusAnalyzed));
    EXPECT_EQ(View().m_pWorker, nullptr);
}

TEST_F(OptionsCommandTest, ChangedMachineSettingResetsEveryRowWithoutStartingARun) {
    AddRows(3);
    for (int i = 0; i < 3; ++i) View().GetRowItem(i)->status = kStatusAnalyzed;
    Options([](CDialogOption& dialog) { TypeRapidFeedrate(dialog, "8000"); });
    EXPECT_EQ(View().RapidFeedrate, 8000.0f);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, kStatusWaiting));
    // Rows that wait again are not enough to start a run when none was going.
    EXPECT_EQ(View().m_pWorker, nullptr);
}

TEST_F(OptionsCommandTest, RunningAnalysisRestartsOnlyOnAChange) {
    std::string slow;
    // 200000 lines in each of 40 rows keep the run busy while the dialog is opened and confirmed
    // twice.
    for (int i = 0; i < 200000; ++i) slow += "G01 X" + std::to_string(i % 100) + ". F100\n";
    AddRows(40, slow);
    wxCommandEvent start(wxEVT_MENU, ID_ANALYZE_START);
    View().ProcessEvent(start);
    ASSERT_TRUE(View().IsAnalysisRunning());

    // The stop event serves as the identity of the run: the same one afterwards means the run went
    // on, another one means it was replaced.
    const auto first = View().m_pWorker->stopEvent;
    Options(nullptr);
    ASSERT_NE(View().m_pWorker, nullptr);
    EXPECT_EQ(View().m_pWorker->stopEvent, first);  // the same run goes on

    Options([](CDialogOption& dialog) { TypeRapidFeedrate(dialog, "12000"); });
    EXPECT_EQ(View().RapidFeedrate, 12000.0f);
    EXPECT_TRUE(View().IsAnalysisRunning());
    EXPECT_NE(View().m_pWorker->stopEvent, first);  // a new run over rows waiting again
    // Row 39 is the last of the 40 and must still be waiting just after the restart.
    EXPECT_EQ(View().GetRowItem(39)->status, kStatusWaiting);
}

}  // namespace
