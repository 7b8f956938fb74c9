// The view's file, row, detail and CSV commands on the program's real frame and view, with every
// dialog and message answered through the modal seam.
#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/DialogOption.h"
#include "app/DialogProperty.h"
#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "platform/Process.h"
#include "resources/resource.h"
#include "tests/support/TempFolder.h"
#include "tests/app/ViewTestApp.h"

namespace {

// Messages are counted by exact text, so the line break and the tab in here have to match what the
// program shows, character for character.
const wchar_t kLimitText[] =
    L"解析ファイルの最大数を超えました。\n\t最大数以降のファイルは切り捨てられました。";

// Runs the event loop until done() holds or the time is up.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    // The deadline is on the steady clock, so a change of the system time during a test neither
    // shortens nor stretches the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        // With true, a call made while another Yield is already under way is ignored instead of
        // being reported as an error.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The condition is asked once more after the loop, so one that comes true during the last
    // sleep still counts. With a condition that is always false the function just runs events for
    // the given time, which several tests use to let the interface settle.
    return done();
}

// Fixture for tests that share the view returned by View(). Since the view is not created here,
// SetUp puts the settings the tests depend on into a known state and TearDown stops what a test
// left running. A test sets `answer`, sends a command through Command(), then checks the view and
// the recorded `requests`.
class ViewCommandsTest : public ::testing::Test {
protected:
    // The order matters: the modal handler goes in first, so a dialog raised during the reset is
    // answered, and the worker is deleted before the item data and rows it works on.
    void SetUp() override {
        // Every request is recorded and answered by `answer`; OK with no paths by default.
        kv::SetModalHandler([this](const kv::ModalRequest& request) {
            // The request is recorded before `answer` runs, so an answer that looks at `requests`
            // already finds the current one at the end.
            requests.push_back(request);
            // An empty std::function throws when called, hence the check. A test that sets no
            // answer thereby confirms every question.
            return answer ? answer(request) : kv::ModalAnswer{};
        });
        CKavrelView& view = View();
        view.DeleteWorker();
        view.DeleteAllItemData();
        view.DeleteAllRows();
        // A folder that no test creates. Finding it unchanged after a command shows that the
        // command did not take over a new folder.
        view.InitialDir = L"/start/";
        view.TreatSubFolder = 1;
        view.AnyExtNcFile = 0;
        view.OpenFileTool.clear();
        // These two extensions decide which files the tests expect to be accepted, and they appear
        // in the expected file dialog filter.
        view.m_extensions = {L".nc", L".ncd"};
        files = std::make_unique<kvtest::TempFolder>();
    }
    // The worker is stopped first, then 20 ms of events let whatever it had already posted arrive
    // while the fixture still exists. The handler is replaced last because it captures this
    // fixture, which is about to be destroyed; `files` goes with the fixture, so the folder
    // outlives the worker.
    void TearDown() override {
        View().DeleteWorker();
        RunUntil([] { return false; }, 20);
        kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });
    }

    // ProcessEvent runs the handler before it returns, dialogs included, as these are answered by
    // the modal handler. Tests can therefore check the result on the next line, except for work
    // done by the worker or by a started program.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        View().ProcessEvent(event);
    }
    // Counts the recorded messages whose whole text is equal to the given one; file and folder
    // dialogs are left out by their kind.
    int Messages(const wxString& text) const {
        int n = 0;
        for (const auto& r : requests)
            if (r.kind == kv::ModalRequest::MESSAGE && r.text == text) ++n;
        return n;
    }
    // The statuses come in row order, so one comparison checks the row count as well as each
    // status.
    std::vector<std::wstring> Statuses() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < View().GetRowCount(); ++i) out.push_back(View().GetRowItem(i)->status);
        return out;
    }
    // Inserts the same file again and again; each insertion makes a row of its own, so one small
    // file is enough for a list of any length. A failed ASSERT leaves this helper but not the
    // calling test.
    void FillRows(int count) {
        files->Write(L"fill.nc");
        for (int i = 0; i < count; ++i) ASSERT_GE(View().InsertFileItem(files->Path(L"fill.nc")), 0);
    }
    // Rows whose files take the worker a while (each about a quarter of a second to read), so that
    // a run is still going when a command arrives, also on a fast machine.
    void AddSlowRows(int count) {
        std::string program;
        // A line takes 13 or 14 bytes, depending on whether i % 100 has one or two digits, so a
        // million lines come to about 13.9 million bytes. The reserved 16 million hold them
        // without the string growing on the way.
        program.reserve(16 * 1000000);
        for (int i = 0; i < 1000000; ++i) program += "G01 X" + std::to_string(i % 100) + ". F100\n";
        files->Write(L"slow.nc", program);
        for (int i = 0; i < count; ++i) ASSERT_GE(View().InsertFileItem(files->Path(L"slow.nc")), 0);
    }
    // Tests that check how a command treats a run begin here: if the run had already ended or
    // never started, their later checks would prove nothing.
    void StartAndExpectRunning() {
        Command(ID_ANALYZE_START);
        ASSERT_TRUE(View().IsAnalysisRunning());
    }
    // The old selection is cleared first because SelectRow adds to it. The order of the numbers
    // does not matter to the commands: Select({1, 0}) still makes row 0 the first selected row.
    void Select(std::initializer_list<int> rows) {
        View().GetListCtrl()->UnselectAll();
        for (int row : rows) View().SelectRow(row);
    }

    // In the order in which they were asked, so an index tells the first dialog from the question
    // that follows it.
    std::vector<kv::ModalRequest> requests;
    std::function<kv::ModalAnswer(const kv::ModalRequest&)> answer;
    std::unique_ptr<kvtest::TempFolder> files;
};

// Builds the answer of a file or folder dialog. Paths can be combined with wxID_CANCEL, which lets
// a test show that a command goes by the code and ignores the paths.
kv::ModalAnswer Paths(std::initializer_list<std::wstring> paths, int code = wxID_OK) {
    kv::ModalAnswer a;
    a.code = code;
    for (const auto& p : paths) a.paths.Add(p);
    return a;
}

// --- Adding files and folders ------------------------------------------------------------------

TEST_F(ViewCommandsTest, InsertedRowWaitsWithFolderAndFileName) {
    files->Write(L"d/a b.nc");
    const int row = View().InsertFileItem(files->Path(L"d/a b.nc"));
    ASSERT_EQ(row, 0);
    const AnalyzeItem* item = View().GetRowItem(0);
    // The row's folder has no slash at its end, unlike the InitialDir that the file command leaves
    // behind.
    EXPECT_EQ(item->folder, files->Path(L"d"));
    EXPECT_EQ(item->fileName, L"a b.nc");
    EXPECT_EQ(item->status, kStatusWaiting);
    // A new row already has one hit entry for each plugin, before it has been analysed.
    EXPECT_EQ(item->hits.size(), View().m_pluginEntries.size());
    EXPECT_EQ(View().OnGetDispInfo(0, 1), L"a b.nc");
}

// A folder copied from a Windows share: Shift-JIS names of a file and of a folder beside an
// upper-case name. The walk lists them in name order (the folder's name is a prefix of the file's),
// all are analysed, and the Shift-JIS names show as their CP932 text in the list (what the list
// control is handed and what GTK's text renderer holds) and in the CSV.
TEST_F(ViewCommandsTest, ShiftJisNamesAreWalkedAnalysedAndShownAsTheirCp932Text) {
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, \x83 and e would be read as one number. The trailing bytes of these characters are
    // plain ASCII letters.
    const std::string sjis = "\x83" "e" "\x83" "X" "\x83" "g";
    files->Write("share/" + sjis + ".nc");
    files->Write("share/" + sjis + "/a.nc");
    files->Write(L"share/O1234.NC");
    answer = [&](const kv::ModalRequest& r) {
        return r.kind == kv::ModalRequest::FOLDER ? Paths({files->Path(L"share")}) : kv::ModalAnswer{};
    };
    Command(ID_FOLDER_SELECT);
    ASSERT_EQ(View().GetRowCount(), 3);
    Command(ID_ANALYZE_START);
    // The analysis runs in the worker, so the statuses change only while events are handled; the
    // wait ends as soon as the three rows are done.
    ASSERT_TRUE(RunUntil([&] {
        return Statuses() ==
               std::vector<std::wstring>{kStatusAnalyzed, kStatusAnalyzed, kStatusAnalyzed};
    }));

    // The order follows the bytes of the names: O is 0x4F and comes before 0x83, and the folder's
    // name, being the beginning of the file's name, comes before the file.
    EXPECT_EQ(View().OnGetDispInfo(0, 1), L"O1234.NC");
    EXPECT_EQ(View().OnGetDispInfo(1, 0), files->Path(L"share/テスト"));
    EXPECT_EQ(View().OnGetDispInfo(1, 1), L"a.nc");
    EXPECT_EQ(View().OnGetDispInfo(2, 0), files->Path(L"share"));
    EXPECT_EQ(View().OnGetDispInfo(2, 1), L"テスト.nc");
    wxDataViewCtrl* list = View().GetListCtrl();
    // The list has to be drawn before its renderer holds a cell's text, so a redraw is requested
    // and events run for a while.
    list->Refresh();
    list->Update();
    RunUntil([] { return false; }, 100);
    // The renderer keeps the text of the last cell it drew in its column: the last row's.
    wxVariant rendered;
    ASSERT_TRUE(list->GetColumn(1)->GetRenderer()->GetValue(rendered));
    EXPECT_EQ(rendered.GetString(), wxString(L"テスト.nc"));

    const std::wstring csv = files->Path(L"list.csv");
    ASSERT_EQ(View().WriteCsv(csv), 1);
    const std::string bytes = kvtest::ReadFileBytes(csv);
    // The name stands in the CSV with the very bytes it has on disk. The search starts at /share
    // because the part before it is the temporary folder's path, which differs from run to run.
    EXPECT_NE(bytes.find("/share/" + sjis + "\",\"a.nc\","), std::string::npos);
    EXPECT_NE(bytes.find("/share\",\"" + sjis + ".nc\","), std::string::npos);
}

TEST_F(ViewCommandsTest, FileCommandAddsTheChosenFilesUpToTheLimit) {
    // With 1000 rows present, the first of the three chosen files still goes in as row 1001. The
    // other two are refused with one message each, which gives the two messages expected below.
    FillRows(1000);
    files->Write(L"x/a.nc");
    files->Write(L"x/b.nc");
    files->Write(L"x/c.nc");
    answer = [&](const kv::ModalRequest& r) {
        if (r.kind == kv::ModalRequest::OPEN_FILES)
            return Paths({files->Path(L"x/a.nc"), files->Path(L"x/b.nc"), files->Path(L"x/c.nc")});
        return kv::ModalAnswer{};
    };
    Command(ID_FILE_SELECT);
    ASSERT_FALSE(requests.empty());
    // The dialog is the first request, as the limit messages follow while its files are being
    // added.
    const kv::ModalRequest& dialog = requests.front();
    EXPECT_EQ(dialog.kind, kv::ModalRequest::OPEN_FILES);
    EXPECT_EQ(dialog.title, wxString(L"ファイル選択"));
    EXPECT_EQ(dialog.wildcard, wxString(L"NC ファイル (*.nc;*.ncd)|*.nc;*.ncd"));
    EXPECT_EQ(dialog.initialDir, "/start/");
    EXPECT_EQ(View().GetRowCount(), 1001);
    EXPECT_EQ(Messages(kLimitText), 2);
    // The folder of the chosen files is kept with its trailing slash, ready for the next dialog.
    EXPECT_EQ(View().InitialDir, files->Path(L"x/"));
}

TEST_F(ViewCommandsTest, FileCommandTakesTheFolderAgainAfterARefusedFile) {
    files->Write(L"y/b.nc");
    View().AnyExtNcFile = 1;
    answer = [&](const kv::ModalRequest& r) {
        EXPECT_EQ(r.wildcard, wxString(L"NC ファイル (*.*)|*"));
        // The two paths lie in different folders so that InitialDir tells which one set it: the
        // missing file in x is refused, and the folder comes from the accepted file in y.
        return Paths({files->Path(L"x/missing.nc"), files->Path(L"y/b.nc")});
    };
    Command(ID_FILE_SELECT);
    EXPECT_EQ(View().GetRowCount(), 1);
    EXPECT_EQ(View().InitialDir, files->Path(L"y/"));
}

TEST_F(ViewCommandsTest, CancelledDialogsChangeNothing) {
    files->Write(L"a.nc");
    // The answer carries a usable path along with the cancel code. A command that looked at the
    // paths alone would add a third row, so the count of two shows that the code is respected.
    answer = [&](const kv::ModalRequest&) { return Paths({files->Path(L"a.nc")}, wxID_CANCEL); };
    AddSlowRows(2);
    StartAndExpectRunning();
    Command(ID_FILE_SELECT);
    Command(ID_FOLDER_SELECT);
    Command(ID_CSV_EXPORT);
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(View().InitialDir, L"/start/");
    EXPECT_TRUE(View().IsAnalysisRunning());
}

TEST_F(ViewCommandsTest, FolderCommandOpensAtTheInitialFolderAndWalksTheChoice) {
    files->Write(L"d/a.nc");
    files->Write(L"d/sub/b.nc");
    // Its extension is not in m_extensions, so the walk leaves it out and finds two files, one of
    // them in the subfolder.
    files->Write(L"d/c.txt");
    answer = [&](const kv::ModalRequest& r) {
        EXPECT_EQ(r.kind, kv::ModalRequest::FOLDER);
        EXPECT_EQ(r.initialDir, "/start/");
        EXPECT_EQ(r.title, wxString(L"フォルダを選択してください"));
        return Paths({files->Path(L"d")});
    };
    Command(ID_FOLDER_SELECT);
    EXPECT_EQ(View().GetRowCount(), 2);
    // Here the chosen folder itself is stored, without a slash at the end, whereas the file
    // command stores the folder of a file with one.
    EXPECT_EQ(View().InitialDir, files->Path(L"d"));
    EXPECT_EQ(Messages(kLimitText), 0);
}

TEST_F(ViewCommandsTest, DropTakesTheFirstItemsFolderEvenWhenItIsRefused) {
    files->Write(L"p/readme.txt");
    files->Write(L"p/q/a.nc");
    files->Write(L"p/q/r/b.nc");
    wxArrayString dropped;
    // This file is refused for its extension but comes first, so its folder p becomes InitialDir
    // all the same. The two rows come from the dropped folder q and its subfolder r.
    dropped.Add(files->Path(L"p/readme.txt"));
    dropped.Add(files->Path(L"p/q"));
    View().AddDroppedPaths(dropped);
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(View().InitialDir, files->Path(L"p/"));
    EXPECT_FALSE(View().IsAnalysisRunning());  // a drop starts nothing that was not running

    // A dropped folder gives the folder that holds it.
    View().TreatSubFolder = 0;
    wxArrayString folder;
    folder.Add(files->Path(L"p/q"));
    View().AddDroppedPaths(folder);
    // Without subfolders only a.nc is taken from q, so the count goes from 2 to 3; that the same
    // file is already in the list does not keep it out.
    EXPECT_EQ(View().GetRowCount(), 3);
    EXPECT_EQ(View().InitialDir, files->Path(L"p/"));
}

TEST_F(ViewCommandsTest, DropWhileRunningRestartsWithTheNewRowsWaiting) {
    AddSlowRows(3);
    StartAndExpectRunning();
    // Held, so that a new worker's event cannot take the old one's place.
    const auto before = View().m_pWorker->stopEvent;
    files->Write(L"new.nc");
    wxArrayString dropped;
    dropped.Add(files->Path(L"new.nc"));
    View().AddDroppedPaths(dropped);
    EXPECT_EQ(View().GetRowCount(), 4);
    EXPECT_TRUE(View().IsAnalysisRunning());
    // A different stop event means a different worker: the old run was stopped and a new one
    // started, rather than the old one going on.
    EXPECT_NE(View().m_pWorker->stopEvent, before);
}

TEST_F(ViewCommandsTest, CommandLinePathsAreAddedWithoutStoppingOrMessages) {
    files->Write(L"with space/a.nc");
    files->Write(L"日本語/b.NC");
    // One path that does not exist, one file with a blank in its folder's name, and one folder.
    // The first is skipped in silence and the other two give one row each; b.NC shows that the
    // extension is matched without regard to case.
    std::string program = "/opt/kavrel/Kavrel", missing = kv::ToNativePath(files->Path(L"gone.nc")),
                spaced = kv::ToNativePath(files->Path(L"with space/a.nc")),
                japanese = kv::ToNativePath(files->Path(L"日本語"));
    char* argv[] = {program.data(), missing.data(), spaced.data(), japanese.data(), nullptr};
    // The count covers the program's name and the three paths, but not the null pointer that ends
    // the array.
    kv::SetProcessArguments(4, argv);
    wxCommandEvent event;
    View().OnAddCommandLinePaths(event);
    char* alone[] = {program.data(), nullptr};
    // The arguments belong to the whole process, so they are set back to the bare program name to
    // keep these paths from reaching later tests.
    kv::SetProcessArguments(1, alone);

    ASSERT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(View().GetRowItem(0)->folder, files->Path(L"with space"));
    EXPECT_EQ(View().GetRowItem(1)->fileName, L"b.NC");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(View().InitialDir, L"/start/");
}

// --- Row commands -------------------------------------------------------------------------------

// A name with a quote and a blank, given as one argument, is one path.
TEST_F(ViewCommandsTest, CommandLineArgumentWithAQuoteIsOnePath) {
    files->Write(L"nc/a\" b.nc");
    std::string program = "/opt/kavrel/Kavrel";
    // If the arguments were joined into one line and split again, the quote and the blank would
    // break this name apart; the single row with the full name shows that they are not.
    std::string quoted = kv::ToNativePath(files->Path(L"nc/a\" b.nc"));
    char* argv[] = {program.data(), quoted.data(), nullptr};
    kv::SetProcessArguments(2, argv);
    wxCommandEvent event;
    View().OnAddCommandLinePaths(event);
    char* alone[] = {program.data(), nullptr};
    kv::SetProcessArguments(1, alone);
    ASSERT_EQ(View().GetRowCount(), 1);
    EXPECT_EQ(View().GetRowItem(0)->fileName, L"a\" b.nc");
}

TEST_F(ViewCommandsTest, DeleteSelectedWhileRunningStopsRemovesAndRestarts) {
    AddSlowRows(4);
    StartAndExpectRunning();
    // Held, so that a new worker's event cannot take the old one's place.
    const auto before = View().m_pWorker->stopEvent;
    // Removing rows 1 and 2 of the four leaves rows with work still to do, so there is something
    // for the restarted run.
    Select({1, 2});
    Command(ID_DELETE_SELECTED);
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_TRUE(View().IsAnalysisRunning());
    EXPECT_NE(View().m_pWorker->stopEvent, before);
}

TEST_F(ViewCommandsTest, DeleteWithoutSelectionSelectsTheFocusedRowThenDeletesIt) {
    FillRows(3);
    wxDataViewCtrl* list = View().GetListCtrl();
    View().SelectRow(1);
    // The current row and the selection are separate in the list: after UnselectAll row 1 still
    // has the focus although nothing is selected. The two ASSERTs make sure of this starting
    // point.
    list->SetCurrentItem(list->GetSelection());
    list->UnselectAll();
    ASSERT_EQ(View().GetFirstSelectedRow(), -1);
    ASSERT_EQ(View().GetFocusedRow(), 1);

    // The first command finds no selection, so it selects row 1 and deletes nothing; the count
    // stays at 3. The second finds that selection and brings the count to 2.
    Command(ID_DELETE_SELECTED);
    EXPECT_EQ(View().GetRowCount(), 3);
    EXPECT_EQ(View().GetFirstSelectedRow(), 1);
    Command(ID_CONTEXT_DELETE);  // the context item acts like the main one
    EXPECT_EQ(View().GetRowCount(), 2);
}

TEST_F(ViewCommandsTest, ResetSelectedWhenIdleStartsNothing) {
    FillRows(3);
    for (int i = 0; i < 3; ++i) View().GetRowItem(i)->status = kStatusAnalyzed;
    View().GetRowItem(2)->detail = "x";
    Select({0, 2});
    Command(ID_CONTEXT_RESET);
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{kStatusWaiting, kStatusAnalyzed, kStatusWaiting}));
    EXPECT_TRUE(View().GetRowItem(2)->detail.empty());
    EXPECT_EQ(View().m_pWorker, nullptr);
}

TEST_F(ViewCommandsTest, CancelledConfirmationsKeepRowsResultsAndTheRun) {
    AddSlowRows(3);
    // This row is given a result before the run starts, so that there is something a reset would
    // visibly destroy.
    View().GetRowItem(2)->status = kStatusAnalyzed;
    StartAndExpectRunning();
    answer = [](const kv::ModalRequest&) { return Paths({}, wxID_CANCEL); };
    Command(ID_DELETE_ALL);
    Command(ID_RESET_ALL);
    // Exactly one question for each command and nothing else; the indexes below depend on this.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, wxString(L"リストを消去します。よろしいですか？"));
    EXPECT_EQ(requests[1].text, wxString(L"すべての項目を「解析待ち」にします。よろしいですか？"));
    EXPECT_TRUE(requests[0].okCancel && requests[1].okCancel);
    EXPECT_EQ(View().GetRowCount(), 3);
    EXPECT_EQ(View().GetRowItem(2)->status, kStatusAnalyzed);
    EXPECT_TRUE(View().IsAnalysisRunning());
}

TEST_F(ViewCommandsTest, ConfirmedResetAllAndDeleteAllStopWithoutRestart) {
    AddSlowRows(3);
    View().GetRowItem(2)->status = kStatusAnalyzed;
    StartAndExpectRunning();
    // No answer is set, so the confirmation gets the default OK.
    Command(ID_RESET_ALL);
    EXPECT_EQ(View().m_pWorker, nullptr);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, kStatusWaiting));

    // The second start also shows that a run can begin again after a reset has stopped the
    // previous one. It gives the delete command a live worker to stop.
    StartAndExpectRunning();
    Command(ID_DELETE_ALL);
    EXPECT_EQ(View().m_pWorker, nullptr);
    EXPECT_EQ(View().GetRowCount(), 0);
}

TEST_F(ViewCommandsTest, OptionsResetRowsOnlyWhenAnalysisSettingsChanged) {
    FillRows(2);
    for (int i = 0; i < 2; ++i) View().GetRowItem(i)->status = kStatusAnalyzed;
    int changed = 0;
    answer = [&](const kv::ModalRequest& r) {
        // The handler runs while the command is inside its dialog, so the test can set the
        // dialog's result on the object itself, as the user's changes would, and then answer OK.
        // `changed` is captured by reference, which lets one answer serve both rounds.
        auto* dialog = dynamic_cast<CDialogOption*>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->m_bAnalysisSettingsChanged = changed;
        return kv::ModalAnswer{};
    };
    Command(ID_OPTIONS);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(2, kStatusAnalyzed));
    changed = 1;
    Command(ID_OPTIONS);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(2, kStatusWaiting));
    EXPECT_EQ(View().m_pWorker, nullptr);  // nothing was running, nothing starts
}

TEST_F(ViewCommandsTest, OptionsWithChangedSettingsRestartARun) {
    AddSlowRows(3);
    StartAndExpectRunning();
    // Held, so that a new worker's event cannot take the old one's place.
    const auto before = View().m_pWorker->stopEvent;
    answer = [&](const kv::ModalRequest& r) {
        if (auto* dialog = dynamic_cast<CDialogOption*>(r.dialog)) dialog->m_bAnalysisSettingsChanged = 1;
        return kv::ModalAnswer{};
    };
    Command(ID_OPTIONS);
    EXPECT_TRUE(View().IsAnalysisRunning());
    EXPECT_NE(View().m_pWorker->stopEvent, before);
}

// --- Opening a file -----------------------------------------------------------------------------

// A program that writes each of its arguments on a line of `out`.
std::wstring RecorderScript(kvtest::TempFolder& folder, const std::wstring& name,
                            const std::wstring& out) {
    // The output is written under a temporary name and then renamed, so `out` appears complete or
    // not at all. The tests wait for it to exist and read it at once; written directly, it could
    // be read while still empty.
    folder.Write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + kv::ToNativePath(out) +
                           ".tmp'\nmv '" + kv::ToNativePath(out) + ".tmp' '" + kv::ToNativePath(out) +
                           "'\n");
    // The script is started as a program of its own, which needs the execute permission.
    chmod(kv::ToNativePath(folder.Path(name)).c_str(), 0755);
    return folder.Path(name);
}

TEST_F(ViewCommandsTest, OpenFileStartsTheToolWithTheFirstSelectedRowsPath) {
    files->Write(L"nc dir/first \"q\" 1.nc");
    files->Write(L"nc dir/second.nc");
    View().InsertFileItem(files->Path(L"nc dir/first \"q\" 1.nc"));
    View().InsertFileItem(files->Path(L"nc dir/second.nc"));
    const std::wstring out = files->Path(L"args.txt");
    View().OpenFileTool = RecorderScript(*files, L"my tool.sh", out);
    // The second row is named first on purpose: the path that reaches the tool has to be that of
    // the first selected row in list order.
    Select({1, 0});
    Command(ID_OPEN_FILE);
    ASSERT_TRUE(RunUntil([&] { return kv::PathExists(out); }));
    // The recorder puts each argument on its own line, so a single line shows that the blanks and
    // quotes in the path did not split it into several arguments.
    EXPECT_EQ(kvtest::ReadFileBytes(out),
              kv::ToNativePath(files->Path(L"nc dir/first \"q\" 1.nc")) + "\n");
}

// A tool whose own name holds a quote gets the path as its one argument.
TEST_F(ViewCommandsTest, OpenFileStartsAToolWithAQuoteInItsName) {
    files->Write(L"a.nc");
    View().InsertFileItem(files->Path(L"a.nc"));
    const std::wstring out = files->Path(L"args.txt");
    View().OpenFileTool = RecorderScript(*files, L"ed\"it", out);
    Select({0});
    Command(ID_OPEN_FILE);
    ASSERT_TRUE(RunUntil([&] { return kv::PathExists(out); }));
    EXPECT_EQ(kvtest::ReadFileBytes(out), kv::ToNativePath(files->Path(L"a.nc")) + "\n");
    EXPECT_TRUE(requests.empty());
}

TEST_F(ViewCommandsTest, OpenFileTellsTheUserWhenTheToolCannotStart) {
    FillRows(1);
    Select({0});
    // An absolute path that does not exist, so the start fails whatever PATH holds; the message
    // has to name this tool.
    View().OpenFileTool = L"/nonexistent/tool";
    Command(ID_OPEN_FILE);
    EXPECT_EQ(Messages(L"プログラムを起動できませんでした。\r\n/nonexistent/tool"), 1);
}

// The binary's desktop knows no application for plain text.
TEST_F(ViewCommandsTest, OpenFileTellsTheUserWhenNoTextEditorIsKnown) {
    FillRows(1);
    Select({0});
    Command(ID_OPEN_FILE);
    EXPECT_EQ(Messages(L"テキストエディタが見つかりませんでした。"), 1);
}

TEST_F(ViewCommandsTest, OpenFileAndDetailDoNothingWithoutSelection) {
    FillRows(1);
    View().GetListCtrl()->UnselectAll();
    // A tool that cannot start would raise a message if the command tried it, so the empty
    // `requests` at the end shows that nothing was attempted.
    View().OpenFileTool = L"/nonexistent/tool";
    Command(ID_OPEN_FILE);
    Command(ID_CHECK_DETAIL);
    wxDataViewEvent event;
    View().OnContextMenu(event);  // no menu: it returns at once
    EXPECT_TRUE(requests.empty());
}

TEST_F(ViewCommandsTest, CheckDetailShowsTheFirstSelectedRowsDetailWithTheCaretAtTheStart) {
    files->Write(L"a.nc");
    files->Write(L"b.nc");
    View().InsertFileItem(files->Path(L"a.nc"));
    View().InsertFileItem(files->Path(L"b.nc"));
    // The record keeps the text in UTF-8; the window shows it decoded.
    View().GetRowItem(0)->detail = u8"--360度円弧--\r\n00003 | G17\tG02 I5.\r\n";
    Select({1, 0});
    bool seen = false;
    answer = [&](const kv::ModalRequest& r) {
        auto* dialog = dynamic_cast<CDialogProperty*>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return kv::ModalAnswer{};
        RunUntil([] { return false; }, 200);
        seen = true;
        EXPECT_EQ(dialog->GetTitle(), "a.nc");
        EXPECT_EQ(dialog->GetEdit()->GetValue(), wxString(L"--360度円弧--\r\n00003 | G17\tG02 I5.\r\n"));
        long from = -1, to = -1;
        dialog->GetEdit()->GetSelection(&from, &to);
        EXPECT_EQ(from, to);
        EXPECT_EQ(dialog->GetEdit()->GetInsertionPoint(), 0);
        return kv::ModalAnswer{wxID_CANCEL, {}};
    };
    Command(ID_CHECK_DETAIL);
    EXPECT_TRUE(seen);
}

// A Shift-JIS name whose bytes would pass for the end of a cut UTF-8 character titles the detail
// window as its CP932 text.
TEST_F(ViewCommandsTest, CheckDetailTitleShowsAShiftJisNameWhole) {
    const std::string path = files->Write("d/\x8E\xE5\x8E\xB2.nc");
    View().InsertFileItem(kv::FromNativePath(path));
    Select({0});
    wxString title;
    answer = [&](const kv::ModalRequest& r) {
        if (auto* dialog = dynamic_cast<CDialogProperty*>(r.dialog)) title = dialog->GetTitle();
        return kv::ModalAnswer{wxID_CANCEL, {}};
    };
    Command(ID_CHECK_DETAIL);
    EXPECT_EQ(title, wxString(L"主軸.nc"));
}

// Records the row menu when it opens and closes it again with Escape.
class MenuWatcher : public wxEventFilter {
public:
    // An event filter is registered for the whole program and sees events before their handlers
    // do, so it notices the menu without a change to the view. The destructor has to remove it, as
    // the list of filters would otherwise keep a pointer to a dead object.
    MenuWatcher() { wxEvtHandler::AddFilter(this); }
    ~MenuWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // `opened` limits this to the first menu, so a later one neither adds to `ids` nor sends a
        // second Escape.
        if (event.GetEventType() == wxEVT_MENU_OPEN && !opened) {
            opened = true;
            if (wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu()) {
                for (wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->GetId());
            }
            // The key is sent later, from the event loop, because the menu is still opening at
            // this point. Without the Escape the popup would stay open and OnContextMenu would not
            // return.
            wxTheApp->CallAfter([] {
                wxUIActionSimulator sim;
                sim.Char(WXK_ESCAPE);
            });
        }
        // The event goes on to its usual handlers; the filter just looks at it.
        return Event_Skip;
    }
    bool opened = false;
    std::vector<int> ids;
};

TEST_F(ViewCommandsTest, RightClickOnARowSelectsItAndShowsTheRowMenu) {
    FillRows(3);
    View().GetListCtrl()->UnselectAll();
    MenuWatcher watcher;
    auto* model = static_cast<wxDataViewVirtualListModel*>(View().GetListCtrl()->GetModel());
    // The event carries a model item rather than a row number, so row 2 is turned into its item
    // first.
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, View().GetListCtrl(), model->GetItem(2));
    // Returns after the watcher's Escape has closed the menu, so the selection and the recorded
    // ids are complete on the next line.
    View().OnContextMenu(event);
    EXPECT_EQ(View().GetSelectedRows(), std::vector<int>{2});
    EXPECT_TRUE(watcher.opened);
    EXPECT_EQ(watcher.ids, (std::vector<int>{ID_OPEN_FILE, ID_CHECK_DETAIL, wxID_SEPARATOR,
                                             ID_CONTEXT_DELETE, ID_CONTEXT_RESET}));
}

// --- CSV export ---------------------------------------------------------------------------------

std::string WithoutTimeLine(std::string bytes) {
    // The time differs from run to run, so its line is cut out up to and including its line end.
    // With the mark at 10 and the line end at 30, 30 + 2 - 10 = 22 characters go. Text without the
    // mark comes back unchanged.
    const size_t at = bytes.find("DATA : ");
    if (at != std::string::npos) bytes.erase(at, bytes.find("\r\n", at) + 2 - at);
    return bytes;
}

TEST_F(ViewCommandsTest, CsvOfAnEmptyListHoldsTheTitlesOfTheShownColumns) {
    const std::wstring path = files->Path(L"out/empty list.csv");
    files->Folder(L"out");
    answer = [&](const kv::ModalRequest& r) {
        EXPECT_EQ(r.kind, kv::ModalRequest::SAVE_FILE);
        EXPECT_EQ(r.wildcard, wxString(L"CSV ファイル (*.csv)|*.csv"));
        EXPECT_EQ(r.defaultExt, "csv");
        EXPECT_EQ(r.initialDir, "/start/");
        return Paths({files->Path(L"out/empty list")});  // ".csv" is appended
    };
    Command(ID_CSV_EXPORT);
    const std::string bytes = kvtest::ReadFileBytes(path);
    // The 11 default columns, in CP932.
    const std::string expected =
        "-----\r\nGenerated by Kavrel - Version 0.00.0000.0000\r\n-----\r\n"
        "\"\x83\x74\x83\x48\x83\x8b\x83\x5f\x96\xbc\",\"\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\","
        "\"\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58\",\"\xc4\xb0\xc0\xd9[\x95\x62]\","
        "\"\xc4\xb0\xc0\xd9[mm]\",\"\xc4\xb0\xc0\xd9[x]\",\"\xc4\xb0\xc0\xd9[X]\","
        "\"\xc4\xb0\xc0\xd9[y]\",\"\xc4\xb0\xc0\xd9[Y]\",\"\xc4\xb0\xc0\xd9[z]\","
        "\"\xc4\xb0\xc0\xd9[Z]\",\r\n-----\r\n";
    // Each title is in quotes and followed by a comma, the last one too; with no rows, the closing
    // dashes come straight after the titles.
    EXPECT_EQ(WithoutTimeLine(bytes), expected);
    EXPECT_EQ(View().InitialDir, files->Path(L"out/"));
    EXPECT_EQ(Messages(wxString(L"ファイル保存失敗\r\n") + files->Path(L"out/empty list.csv")), 0);
}

TEST_F(ViewCommandsTest, CsvRowsShowTheCellsOfWaitingRows) {
    files->Write(L"d/a.nc");
    View().InsertFileItem(files->Path(L"d/a.nc"));
    const std::wstring path = files->Path(L"rows.csv");
    ASSERT_EQ(View().WriteCsv(path), 1);
    const std::string bytes = kvtest::ReadFileBytes(path);
    const std::string row = "\"" + kv::ToNativePath(files->Path(L"d")) +
                            "\",\"a.nc\",\"\x89\xf0\x90\xcd\x91\xd2\x82\xbf\",";
    // The line end before the row makes sure that the match begins at the start of a line, with
    // the folder, file name and status as the first three cells.
    EXPECT_NE(bytes.find("\r\n" + row), std::string::npos) << bytes;
}

// Names read from the disk in CP932 show as their text and go into the CSV as their own bytes:
// single bytes outside the code page's table, and names whose bytes would pass for UTF-8 or for a
// cut UTF-8 character.
TEST_F(ViewCommandsTest, CsvRowsHoldTheBytesOfShiftJisNames) {
    struct Name { std::string folder, file; std::wstring shownFolder, shownFile; };
    const Name names[] = {
        {"d", "A\xA0" "B.nc", L"d", L"A\uF8F0B.nc"},
        {"d", "\x8E\xE5\x8E\xB2.nc", L"d", L"主軸.nc"},
        {"d", "\xC3\xBD\xC4.nc", L"d", L"ﾃｽﾄ.nc"},
        {"\xC3\xBD\xC4", "\x95\xE2\x90\xB3.nc", L"ﾃｽﾄ", L"補正.nc"},
    };
    for (const Name& name : names) {
        const std::string path = files->Write(name.folder + "/" + name.file);
        ASSERT_GE(View().InsertFileItem(kv::FromNativePath(path)), 0) << path;
    }
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(View().OnGetDispInfo(row, 0), files->Path(names[row].shownFolder)) << row;
        EXPECT_EQ(View().OnGetDispInfo(row, 1), names[row].shownFile) << row;
    }
    const std::wstring csv = files->Path(L"names.csv");
    ASSERT_EQ(View().WriteCsv(csv), 1);
    const std::string bytes = kvtest::ReadFileBytes(csv);
    for (const Name& name : names) {
        const std::string row = "\r\n\"" + files->Path(name.folder) + "\",\"" + name.file + "\",";
        EXPECT_NE(bytes.find(row), std::string::npos) << name.file;
    }
}

TEST_F(ViewCommandsTest, CsvThatCannotBeWrittenTellsTheUserAndKeepsTheFolder) {
    // The folder in this path is never created, so the file cannot be opened for writing.
    // InitialDir must then keep its old value, as it changes only after a successful export.
    const std::wstring path = files->Path(L"missing folder/list.csv");
    answer = [&](const kv::ModalRequest& r) {
        if (r.kind == kv::ModalRequest::SAVE_FILE) return Paths({path});
        return kv::ModalAnswer{};
    };
    Command(ID_CSV_EXPORT);
    EXPECT_EQ(Messages(wxString(L"ファイル保存失敗\r\n") + path), 1);
    EXPECT_EQ(View().InitialDir, L"/start/");
}

// The question before a file is replaced names the file that will be written, ".csv" included.
struct OverwriteCase {
    // Also used as the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* existing;  // a file that exists before the export
    const char* typed;     // the name typed into the dialog
    int answer;            // the answer to the question, if one is asked
    bool asked;            // whether the question is asked
    const char* written;   // the file the list is written into, or null
};

// GoogleTest finds this by its argument type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }

// The fourth case is the subtle one: a file called notes exists and notes is typed, but the list
// goes to notes.csv, so no question is asked and notes stays as it was.
const OverwriteCase kOverwriteCases[] = {
    {"TypedWithoutExtensionReplacesAfterOk", "list.csv", "list", wxID_OK, true, "list.csv"},
    {"TypedWithoutExtensionKeptOnCancel", "list.csv", "list", wxID_CANCEL, true, nullptr},
    {"TypedWithExtensionAsked", "list.csv", "list.csv", wxID_OK, true, "list.csv"},
    {"ExistingNameWithoutExtensionIsNotTheTarget", "notes", "notes", wxID_OK, false, "notes.csv"},
    {"NewFileNotAsked", "other.csv", "list", wxID_OK, false, "list.csv"},
};

class CsvOverwriteTest : public ViewCommandsTest,
                         public testing::WithParamInterface<OverwriteCase> {};

TEST_P(CsvOverwriteTest, AsksAboutTheNameThatWillBeWritten) {
    const OverwriteCase& c = GetParam();
    files->Write(std::string("out/") + c.existing, "old");
    const std::wstring folder = files->Path(L"out/");
    int saveDialogs = 0;
    answer = [&](const kv::ModalRequest& r) {
        if (r.kind == kv::ModalRequest::SAVE_FILE) {
            // The dialog comes back after a "no" with the name of the file it asked about.
            if (++saveDialogs == 2) {
                EXPECT_EQ(r.initialDir, folder);
                EXPECT_EQ(r.defaultName, wxString(c.existing));
                return Paths({}, wxID_CANCEL);
            }
            // The first save dialog gives the typed name, with or without the extension; the
            // program completes it before it looks for an existing file.
            return Paths({folder + kv::FromNativePath(c.typed)});
        }
        kv::ModalAnswer a;
        a.code = c.answer;
        return a;
    };
    Command(ID_CSV_EXPORT);
    const wxString question = wxString(c.existing) + L" は既に存在します。\n上書きしますか？";
    EXPECT_EQ(Messages(question), c.asked ? 1 : 0);
    // The save dialog alone makes 1 request. A question answered with OK makes 2, and one answered
    // with cancel makes 3, because the save dialog then opens again and is cancelled.
    EXPECT_EQ(requests.size(), c.asked ? (c.answer == wxID_OK ? 2u : 3u) : 1u);
    if (c.asked) {
        EXPECT_TRUE(requests[1].okCancel);
    }
    const std::string existing = kvtest::ReadFileBytes(files->Path(std::string("out/") + c.existing));
    if (c.written) {
        const std::string bytes = kvtest::ReadFileBytes(files->Path(std::string("out/") + c.written));
        // rfind with position 0 can match only at the very start, so this checks that the file
        // begins with the CSV header.
        EXPECT_EQ(bytes.rfind("-----\r\nGenerated by Kavrel", 0), 0u) << c.written;
        // When the list went to another name, the file that was there before must be untouched;
        // when the names are equal, it has been replaced and there is nothing to compare.
        if (std::string(c.written) != c.existing) {
            EXPECT_EQ(existing, "old");
        }
    } else {
        EXPECT_EQ(existing, "old");
        EXPECT_EQ(View().InitialDir, L"/start/");
    }
}

INSTANTIATE_TEST_SUITE_P(ViewCommands, CsvOverwriteTest, testing::ValuesIn(kOverwriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Shift-JIS name in the question reads as its CP932 text.
TEST_F(ViewCommandsTest, OverwriteQuestionShowsAShiftJisNameAsItsText) {
    const std::string sjis = "\x83" "e" "\x83" "X" "\x83" "g.csv";
    files->Write("out/" + sjis, "old");
    int saveDialogs = 0;
    answer = [&](const kv::ModalRequest& r) {
        // The counter goes up only for save dialogs, since && stops at the first false part. The
        // first one gives the path; the question and the dialog that returns after it are both
        // cancelled.
        if (r.kind == kv::ModalRequest::SAVE_FILE && ++saveDialogs == 1)
            return Paths({kv::FromNativePath(files->Path("out/" + sjis))});
        return Paths({}, wxID_CANCEL);
    };
    Command(ID_CSV_EXPORT);
    EXPECT_EQ(Messages(L"テスト.csv は既に存在します。\n上書きしますか？"), 1);
    EXPECT_EQ(kvtest::ReadFileBytes(files->Path("out/" + sjis)), "old");
}

// A CSV target with a Shift-JIS name is written under its own bytes; when it cannot be written,
// the message shows the name as its CP932 text.
TEST_F(ViewCommandsTest, CsvTargetWithAShiftJisNameKeepsItsBytes) {
    const std::string sjis = "\x83" "e" "\x83" "X" "\x83" "g";
    files->Folder("out");
    std::wstring target = kv::FromNativePath(files->Path("out/" + sjis));
    // `target` is captured by reference, so the same answer gives the second export its new path.
    answer = [&](const kv::ModalRequest& r) {
        return r.kind == kv::ModalRequest::SAVE_FILE ? Paths({target}) : kv::ModalAnswer{};
    };
    Command(ID_CSV_EXPORT);
    const std::string written = kvtest::ReadFileBytes(files->Path("out/" + sjis + ".csv"));
    EXPECT_EQ(written.rfind("-----\r\n", 0), 0u);
    // The save dialog is the only request: no question, because the name was new, and no failure
    // message.
    EXPECT_EQ(requests.size(), 1u);

    // No folder with this name has been created, so this second export fails. The Shift-JIS part
    // is now the folder, and the message has to show it as text with .csv added to the file's
    // name.
    target = kv::FromNativePath(files->Path(sjis + "/list"));
    Command(ID_CSV_EXPORT);
    EXPECT_EQ(Messages(L"ファイル保存失敗\r\n" + files->wpath() + L"/テスト/list.csv"), 1);
}

}  // namespace
