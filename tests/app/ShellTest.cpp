// The program as it starts: main frame, menus, toolbar, status bar, about box and help.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/ShellFixture.h"
#include "tests/app/ScreenCapture.h"
#include "tests/support/TempFolder.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/stockitem.h>

#include "resources/StringTable.h"

namespace {

using namespace shell;

// What the process writes to its standard error while run() runs: GTK reports there what it
// finds wrong with the widgets.
std::string StandardErrorOf(const std::function<void()>& run) {
    // Text still buffered from before goes to the real standard error, not into the capture.
    std::fflush(stderr);
    // mkstemp overwrites the X characters with the name it picks, so this must be a writable
    // array, not a pointer to a literal.
    char path[] = "/tmp/kv-stderr-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return "(no file for the standard error)";
    // The descriptor itself is redirected, not just the C stream, so output that a library writes
    // straight to descriptor 2 is caught as well. The duplicate keeps the real target for the way
    // back.
    const int saved = dup(2);
    dup2(file, 2);
    run();
    // This flush has to come before descriptor 2 is restored, or the last buffered text would
    // escape to the real standard error.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    // The file is opened anew by its name, so reading starts at its beginning whatever the
    // position of the closed descriptor was.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

TEST(Startup, ShowsTheFrameWithTheViewAndPostsTheCommandLinePathsOnce) {
    ASSERT_NE(kv::GetKavrelApp(), nullptr);
    ASSERT_NE(App().GetMainFrame(), nullptr);
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_EQ(wxTheApp->GetTopWindow(), &Frame());
    auto* view = wxDynamicCast(App().GetDocManager()->GetCurrentView(), CKavrelView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrame(), &Frame());
    // The expected path doesn't follow the first argument, /opt/kavrel/Kavrel, that
    // CreateGuiTestApp passes: the profile name must not be derived from the command line.
    EXPECT_EQ(App().GetProfileName(), std::wstring(KV_BUILD_DIR L"/tests/app/kv_app_shell_tests.ini"));
    RunUntil([] { return g_events.addCommandLinePaths > 0; });
    // RunUntil stops as soon as the first event is counted. This further turn of the event loop
    // gives a second one the chance to arrive, so that the check for exactly one means something.
    wxTheApp->Yield(true);
    EXPECT_EQ(g_events.addCommandLinePaths, 1);
}

// The built program started on a file with a Shift-JIS name, as it comes from a Windows share:
// the toolkit takes the name without a word, while the program adds it (the command-line words
// hold it as its CP932 text).
TEST(Startup, ProgramTakesAShiftJisPathWithoutAWarning) {
    kvtest::TempFolder folder;
    const std::string file = folder.Write("\x83\x65\x83\x58\x83\x67.nc");  // テスト.nc
    const std::string errors = folder.Path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0600);
    std::string program = KV_BUILD_DIR "/Kavrel";
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Start-up has passed the arguments on once the main window is on the screen.
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid);
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[64];
            shown = fgets(line, sizeof line, pipe) != nullptr;
            pclose(pipe);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(shown);
    const std::string written = kvtest::ReadFileBytes(errors);
    EXPECT_EQ(written.find("couldn't be converted"), std::string::npos) << written;
}

TEST(MainFrame, CaptionNeverGainsTheDocumentName) {
    EXPECT_EQ(Frame().GetTitle(), "Kavrel");
    wxDocument* doc = App().GetDocManager()->GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // Passing true notifies the views of the new name. That, the title, the modified flag and the
    // direct calls below are the ways by which the toolkit's document classes would put a document
    // name into the caption.
    doc->SetFilename("/tmp/list.nc", true);
    doc->SetTitle("list.nc");
    doc->Modify(true);
    doc->UpdateAllViews();
    for (wxList::iterator it = doc->GetViews().begin(); it != doc->GetViews().end(); ++it) {
        // The toolkit's default OnChangeFilename sets the frame's title from the document, so the
        // caption holds only if the view or the frame prevents it.
        static_cast<wxView*>(*it)->OnChangeFilename();
    }
    EXPECT_EQ(Frame().GetTitle(), "Kavrel");
    // The document belongs to the running program and outlives this test, so it isn't left marked
    // as having unsaved changes.
    doc->Modify(false);
}

struct MenuEntry {
    int id;  // wxID_SEPARATOR for a separator
    const wchar_t* label;
};

// Compares a menu with its expected rows in order. The labels are the raw ones, with the & of the
// mnemonic and the key text after the tab, so a lost shortcut fails as well. The ASSERT macros
// leave only this helper; the calling test goes on with its next menu.
void ExpectMenu(wxMenu* menu, const std::vector<MenuEntry>& expected) {
    ASSERT_NE(menu, nullptr);
    const wxMenuItemList& items = menu->GetMenuItems();
    // Equal sizes are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(items.size(), expected.size());
    size_t i = 0;
    for (wxMenuItem* item : items) {
        SCOPED_TRACE(i);
        if (expected[i].id == wxID_SEPARATOR) {
            // A separator row has a null label, so the label must not be read on this branch.
            EXPECT_TRUE(item->IsSeparator());
        } else {
            EXPECT_EQ(item->GetId(), expected[i].id);
            EXPECT_EQ(item->GetItemLabel(), wxString(expected[i].label));
        }
        ++i;
    }
}

TEST(Menus, MainMenuTextsAndOrder) {
    wxMenuBar* bar = Frame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<const wchar_t*> titles = {L"ﾌｧｲﾙ(&F)", L"アクション(&A)", L"表示(&V)",
                                                L"ツール(&T)", L"ﾍﾙﾌﾟ(&H)"};
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(bar->GetMenuLabel(i), wxString(titles[i]));
    const int sep = wxID_SEPARATOR;
    ExpectMenu(bar->GetMenu(0), {{ID_FILE_SELECT, L"ファイル選択(&F)..."},
                                 {ID_FOLDER_SELECT, L"フォルダ選択(&D)..."},
                                 {sep, nullptr},
                                 {ID_CSV_EXPORT, L"CSV出力(&C)..."},
                                 {sep, nullptr},
                                 {ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}});
    ExpectMenu(bar->GetMenu(1), {{ID_ANALYZE_START, L"解析開始(&X)"},
                                 {ID_ANALYZE_PAUSE, L"解析一時停止(&P)"},
                                 {sep, nullptr},
                                 {ID_DELETE_SELECTED, L"選択項目の削除(&D)\tDEL"},
                                 {ID_RESET_SELECTED, L"選択項目を「解析待ち」に(&W)"},
                                 {sep, nullptr},
                                 {ID_DELETE_ALL, L"すべての項目を削除(&C)"},
                                 {ID_RESET_ALL, L"すべての項目を「解析待ち」に(&I)"}});
    ExpectMenu(bar->GetMenu(2), {{ID_VIEW_TOOLBAR, L"ﾂｰﾙ ﾊﾞｰ(&T)"},
                                 {ID_VIEW_STATUS_BAR, L"ｽﾃｰﾀｽ ﾊﾞｰ(&S)"}});
    ExpectMenu(bar->GetMenu(3), {{ID_OPTIONS, L"オプション(&O)..."}});
    ExpectMenu(bar->GetMenu(4), {{ID_HELP_CONTENTS, L"目次(&C)"},
                                 {sep, nullptr},
                                 {ID_APP_ABOUT, L"ﾊﾞｰｼﾞｮﾝ情報(&A)..."}});
}

TEST(Menus, PopupMenusTextsAndOrder) {
    // A menu loaded this way is attached to no menu bar or window, so the test owns it and has to
    // delete it.
    std::unique_ptr<wxMenu> check(wxXmlResource::Get()->LoadMenu("IDR_MENU_NCCODECHECK"));
    ASSERT_NE(check, nullptr);
    ExpectMenu(check.get(), {{ID_EDIT_REFERENCE_VALUE, L"基準値..."}});
    std::unique_ptr<wxMenu> list(wxXmlResource::Get()->LoadMenu("IDR_MENU_LISTMAIN"));
    ASSERT_NE(list, nullptr);
    ExpectMenu(list.get(), {{ID_OPEN_FILE, L"ファイルを開く(&O)"},
                            {ID_CHECK_DETAIL, L"NCコードチェック結果詳細(&P)"},
                            {wxID_SEPARATOR, nullptr},
                            {ID_CONTEXT_DELETE, L"選択項目の削除(&D)\tDEL"},
                            {ID_CONTEXT_RESET, L"選択項目を「解析待ち」に(&W)"}});
}

TEST(Menus, IdentifiersKeepTheirResourceNumbers) {
    EXPECT_EQ(KV_COMMAND_NUMBER(ID_DELETE_ALL), 32771);
    EXPECT_EQ(KV_COMMAND_NUMBER(ID_OPTIONS), 32786);
    EXPECT_EQ(KV_COMMAND_NUMBER(ID_APP_ABOUT), 57664);
    EXPECT_EQ(KV_COMMAND_NUMBER(ID_APP_EXIT), 57665);
    EXPECT_EQ(KV_COMMAND_NUMBER(ID_VIEW_STATUS_BAR), 59393);
    // Names in the XML resources must resolve to the same numbers as the constants in the code;
    // otherwise a loaded menu item would send a command that no handler for the constant receives.
    EXPECT_EQ(XRCID("ID_FILE_SELECT"), ID_FILE_SELECT);
    EXPECT_EQ(XRCID("IDC_STATIC_VERSION"), 1019);
}

struct ToolEntry {
    int id;  // wxID_SEPARATOR for a separator
    const wchar_t* tooltip;
};

TEST(ToolBar, ButtonsInOrderWithImagesAndHelp) {
    wxToolBar* bar = Frame().GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId(), AFX_IDW_TOOLBAR);
    EXPECT_TRUE(bar->HasFlag(wxTB_FLAT));
    // Along the top, above the list.
    EXPECT_LE(bar->GetScreenRect().GetBottom(), List()->GetScreenRect().GetTop());
    // Both sides are in screen coordinates: the frame's position plus the offset of its client
    // area gives the left edge at which the toolbar must start.
    EXPECT_EQ(bar->GetScreenRect().GetLeft(), Frame().GetClientAreaOrigin().x + Frame().GetScreenPosition().x);
    const int sep = wxID_SEPARATOR;
    const std::vector<ToolEntry> expected = {
        {ID_FILE_SELECT, L"ファイル選択"},      {ID_FOLDER_SELECT, L"フォルダ選択"},
        {sep, nullptr},                          {ID_CSV_EXPORT, L"CSV出力"},
        {sep, nullptr},                          {ID_ANALYZE_START, L"解析開始"},
        {ID_ANALYZE_PAUSE, L"解析一時停止"},    {sep, nullptr},
        {ID_DELETE_SELECTED, L"選択項目の削除"}, {ID_RESET_SELECTED, L"選択項目を「解析待ち」に"},
        {sep, nullptr},                          {ID_DELETE_ALL, L"すべての項目を削除"},
        {ID_RESET_ALL, L"すべての項目を「解析待ち」に"},
    };
    // The toolbar counts separators as tools, so they have rows of their own in the table.
    ASSERT_EQ(bar->GetToolsCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        ASSERT_NE(tool, nullptr);
        if (expected[i].id == sep) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tool->GetId(), expected[i].id);
        EXPECT_EQ(tool->GetShortHelp(), wxString(expected[i].tooltip));
        // The long help is what the frame shows in the status bar; here it is the same text as the
        // tooltip.
        EXPECT_EQ(tool->GetLongHelp(), wxString(expected[i].tooltip));
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(16, 15));
    }
}

TEST(StatusBar, OnePaneShowingTheIdleTextAndThePrompts) {
    wxStatusBar* bar = Frame().GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId(), AFX_IDW_STATUS_BAR);
    EXPECT_EQ(bar->GetFieldsCount(), 1);
    EXPECT_EQ(bar->GetStatusText(0), wxString(L"レディ"));

    // Pointing at a menu item shows its prompt, backslash included; leaving it restores the idle text.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ID_APP_EXIT);
    // The event is built by hand and given to the frame directly, so no menu has to open and the
    // pointer plays no part.
    highlight.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(highlight);
    EXPECT_EQ(bar->GetStatusText(0), wxString(L"アプリケーションを終了\\終了"));
    wxMenuEvent close(wxEVT_MENU_CLOSE, wxID_ANY, Frame().GetMenuBar()->GetMenu(0));
    close.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(close);
    EXPECT_EQ(bar->GetStatusText(0), wxString(L"レディ"));

    EXPECT_EQ(Frame().GetMenuBar()->GetHelpString(ID_HELP_CONTENTS),
              wxString(L"ヘルプの目次ページを開く"));
    EXPECT_EQ(Frame().GetMenuBar()->GetHelpString(ID_APP_ABOUT),
              wxString(L"プログラム情報、バージョン、著作権を表示します。"));
}

TEST(ViewMenu, TogglesBothBarsWithCheckMarks) {
    wxMenuBar* menuBar = Frame().GetMenuBar();
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        SCOPED_TRACE(id);
        // The cast gives both branches a common type, since a toolbar pointer and a status bar
        // pointer have none of their own for the conditional operator.
        wxWindow* bar = id == ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(Frame().GetToolBar())
                                              : Frame().GetStatusBar();
        // Taken afresh for each bar while both are shown, as the reference for the two height
        // checks below.
        const int listHeight = List()->GetSize().y;
        // Check marks are set by the update handlers, which otherwise run at a time the toolkit
        // chooses. Calling them here brings the marks up to date before they are read.
        Frame().DoMenuUpdates();
        EXPECT_TRUE(menuBar->IsChecked(id));
        SendCommand(id);
        EXPECT_FALSE(bar->IsShown());
        Frame().DoMenuUpdates();
        EXPECT_FALSE(menuBar->IsChecked(id));
        // The list gets the room of the hidden bar.
        EXPECT_TRUE(RunUntil([listHeight] { return List()->GetSize().y > listHeight; }));
        // The second command undoes the first, so both bars are visible again for the next pass
        // and for later tests.
        SendCommand(id);
        EXPECT_TRUE(bar->IsShown());
        Frame().DoMenuUpdates();
        EXPECT_TRUE(menuBar->IsChecked(id));
        // The new layout may take some turns of the event loop, so the height is polled; it must
        // return to exactly the value from before.
        EXPECT_TRUE(RunUntil([listHeight] { return List()->GetSize().y == listHeight; }));
    }
}

TEST(AboutBox, ShowsTheProgramsFileVersion) {
    wxString title, version, name;
    wxWindow* versionById = nullptr;
    // The dialog is inspected while its modal request is being answered. The texts are copied out,
    // and the window pointer is only compared with null afterwards, never followed, so nothing
    // here depends on the dialog's lifetime.
    ModalRecorder modal([&](wxDialog& dialog) {
        title = dialog.GetTitle();
        // Looks the label up by its plain number, while XRCCTRL below goes by its resource name;
        // both ways must work.
        versionById = dialog.FindWindow(1019);
        if (auto* text = XRCCTRL(dialog, "IDC_STATIC_VERSION", wxStaticText)) version = text->GetLabel();
        if (auto* text = XRCCTRL(dialog, "IDC_STATIC_NAME", wxStaticText)) name = text->GetLabel();
    });
    SendCommand(ID_APP_ABOUT);
    ASSERT_EQ(modal.requests.size(), 1u);
    EXPECT_EQ(modal.requests[0].kind, kv::ModalRequest::DIALOG);
    EXPECT_EQ(title, wxString(L"バージョン情報 Kavrel"));
    EXPECT_EQ(name, "Kavrel");
    EXPECT_EQ(version, "Version 1.08.2008.0621");
    EXPECT_NE(versionById, nullptr);
}

// On the screen, the version label shows the whole version text, on one line.
TEST(AboutBox, VersionLabelShowsTheWholeVersionOnOneLine) {
    wxString version;
    wxRect ink, line;
    ModalRecorder modal([&](wxDialog& dialog) {
        auto* text = XRCCTRL(dialog, "IDC_STATIC_VERSION", wxStaticText);
        // Inside the lambda this leaves only the lambda. The version then stays empty, so the
        // comparison after the command fails too.
        ASSERT_NE(text, nullptr);
        version = text->GetLabel();
        const wxImage picture = screen::CaptureClientArea(&dialog);
        ASSERT_TRUE(picture.IsOk());
        // The picture starts at the dialog's client origin, so the label's screen position is
        // converted to client coordinates to find the same pixels.
        const wxRect area(dialog.ScreenToClient(text->GetScreenPosition()), text->GetSize());
        // The pixel near the corner serves as the background colour, which assumes that no control
        // covers it and that the dialog's face is one plain colour.
        const wxColour face(picture.GetRed(1, 1), picture.GetGreen(1, 1), picture.GetBlue(1, 1));
        ink = screen::InkBounds(picture, area, face);
        // The toolkit's own measure of the text on one line, in the label's font. If it is 150
        // wide, the ink must span at least 146; a cut-off or wrapped text would be narrower, and a
        // wrapped one also taller.
        line = wxRect(wxPoint(0, 0), text->GetTextExtent(version));
    });
    SendCommand(ID_APP_ABOUT);
    ASSERT_EQ(modal.requests.size(), 1u);
    EXPECT_EQ(version, "Version 1.08.2008.0621");
    // The ink spans the text's width, less the side bearings of its first and last glyphs, and
    // stays within one line's height.
    EXPECT_GE(ink.width, line.width - 4) << "ink " << ink.width << " of " << line.width;
    EXPECT_LE(ink.height, line.height);
}

TEST(Help, MissingFileIsReportedAndNothingOpens) {
    ModalRecorder modal;
    App().OpenHelpContents(L"/nonexistent/Kavrel.htb");
    ASSERT_EQ(modal.requests.size(), 1u);
    EXPECT_EQ(modal.requests[0].text, wxString(L"ヘルプファイルが見つかりませんでした。"));
    // After a failed open there is no controller, so code that asks for it has to expect null.
    EXPECT_EQ(App().GetHelpController(), nullptr);
}

TEST(Help, ProgramsHelpOpensAtItsContents) {
    ModalRecorder modal;
    // Every widget of the help window gets at least the size that it needs.
    const std::string complaints = StandardErrorOf([] {
        // The window is opened and about 200 ms of events are run inside the capture, because GTK
        // complains while it lays out and draws the widgets, not only when they are created.
        App().OpenHelpContents(KV_BUILD_DIR L"/Kavrel.htb");
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    });
    EXPECT_EQ(complaints.find("Gtk-CRITICAL"), std::string::npos) << complaints;
    EXPECT_TRUE(modal.requests.empty());
    wxHtmlHelpController* help = App().GetHelpController();
    ASSERT_NE(help, nullptr);
    wxHtmlHelpWindow* window = help->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(help->GetFrame() && help->GetFrame()->IsShown());
    const wxHtmlHelpDataItems& contents = window->GetData()->GetContentsArray();
    // The book's title and the contents names are read as UTF-8: a wrong charset shows them blank
    // or garbled.
    std::vector<wxString> names;
    for (size_t i = 0; i < contents.size(); ++i) names.push_back(contents[i].name);
    // Guards the three fixed indexes below.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(names[0], wxString(L"Kavrel ヘルプ"));
    EXPECT_EQ(names[1], wxString(L"Kavrel の使い方"));
    EXPECT_EQ(names[2], wxString(L"ファイルの追加"));
    help->GetFrame()->Close();
}

// Start-up runs under a Japanese locale where one is installed, with wxWidgets' own Japanese texts
// where their catalog is installed; numbers are written with a decimal point either way.
TEST(Locale, JapaneseWhereInstalledWithTheToolkitsJapaneseTexts) {
    // Only probes whether the locale is installed: newlocale returns null if it isn't, and it
    // leaves the running locale alone.
    const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    // With a null name setlocale only queries. The result is copied because a later call may
    // overwrite the buffer it points to.
    const std::string running = std::setlocale(LC_ALL, nullptr);
    if (japanese) {
        freelocale(japanese);
        // A search from the end that may start only at position 0 is a prefix test, so the
        // spelling of the charset after ja_JP doesn't matter.
        EXPECT_EQ(running.rfind("ja_JP", 0), 0u) << running;
    } else {
        EXPECT_EQ(running, "C.UTF-8");
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    wchar_t figure[16];
    // \"2590.0000\" fills the minimum width of 9 exactly, so no padding appears, and the buffer
    // has room for the terminator.
    std::swprintf(figure, 16, L"%9.4f", 2590.0);
    EXPECT_STREQ(figure, L"2590.0000");

    // The locale checks above have already run by now; only the toolkit's translated texts depend
    // on this catalog.
    if (!wxFileName::FileExists("/usr/share/locale/ja/LC_MESSAGES/wxstd-3.2.mo"))
        GTEST_SKIP() << "wxWidgets' Japanese catalog is not installed";
    // The help window's own tabs.
    App().OpenHelpContents(KV_BUILD_DIR L"/Kavrel.htb");
    wxHtmlHelpController* help = App().GetHelpController();
    ASSERT_NE(help, nullptr);
    // A lambda can't name itself, so it is held in a std::function that it captures by reference.
    // It goes depth first and returns the first notebook on the way down.
    std::function<wxNotebook*(wxWindow*)> findTabs = [&](wxWindow* window) -> wxNotebook* {
        if (auto* notebook = wxDynamicCast(window, wxNotebook)) return notebook;
        for (wxWindow* child : window->GetChildren())
            if (wxNotebook* found = findTabs(child)) return found;
        return nullptr;
    };
    wxNotebook* tabs = findTabs(help->GetHelpWindow());
    ASSERT_NE(tabs, nullptr);
    std::vector<wxString> titles;
    for (size_t i = 0; i < tabs->GetPageCount(); ++i) titles.push_back(tabs->GetPageText(i));
    EXPECT_EQ(titles, (std::vector<wxString>{L"目次", L"索引", L"検索"}));
    help->GetFrame()->Close();
    // The buttons of the toolkit's dialogs; the program's own texts stay as they are.
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), wxString(L"キャンセル"));
    // This text comes from the program's own string table, which the locale doesn't translate.
    EXPECT_EQ(kv::GetResourceString(61713), "Please enter a number.");
}

// The page on adding files, as the help window shows it, gives the list's real limit.
TEST(Help, AddingPageGivesTheLimitOfTheList) {
    ModalRecorder modal;
    App().OpenHelpContents(KV_BUILD_DIR L"/Kavrel.htb");
    wxHtmlHelpController* help = App().GetHelpController();
    ASSERT_NE(help, nullptr);
    // The page is looked up by the name it has in the contents, so renaming it there breaks this
    // step.
    ASSERT_TRUE(help->Display(wxString(L"ファイルの追加")));
    wxTheApp->Yield(true);
    // The text is taken from the page as laid out, without its markup, so tags inside the sentence
    // can't hide a match.
    const wxString shown = help->GetHelpWindow()->GetHtmlWindow()->ToText();
    EXPECT_NE(shown.Find(wxString(L"上限（1001 ファイル）")), wxNOT_FOUND) << shown;
    // \"1001\" doesn't contain \"1000\", so this fails only if the page also gives the rounded
    // figure somewhere.
    EXPECT_EQ(shown.Find("1000"), wxNOT_FOUND);
    help->GetFrame()->Close();
}

}  // namespace
