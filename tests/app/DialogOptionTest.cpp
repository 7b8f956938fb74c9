// The options dialog on real windows: OK and Cancel, the pages' data exchange, the number prompt,
// the check page and the reference-value dialog, answered through the modal seam.
#include "app/DialogOption.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/ColumnTable.h"
#include "app/DialogCodeCheckParameter.h"
#include "app/ModalSeam.h"
#include "resources/Resources.h"
#include "resources/resource.h"
#include "tests/app/ScreenCapture.h"

namespace {

using kv::ModalAnswer;
using kv::ModalRequest;

// Keeps dispatching pending events until the deadline passes. The steady clock keeps a change of
// the system time from stretching or cutting the wait, and the short sleep stops the loop from
// using a whole processor.
void Pump(int milliseconds = 100) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PluginEntry Plugin(const wchar_t* check, const wchar_t* reference, double value) {
    PluginEntry entry;
    entry.checkName = check;
    entry.referenceName = reference;
    entry.referenceValue = value;
    return entry;
}

// The settings of a list view at their initial values, with the five checks bound.
struct Settings {
    Settings() {
        // The arc check at index 1 has an empty reference name. The check page shows N/A for it
        // and refuses to edit it, so the tests that use row 1 depend on this order.
        plugins = {Plugin(L"微小長さ直線", L"微小長さ", 0.001), Plugin(L"360度円弧", L"", 0.0),
                   Plugin(L"過大角度円弧", L"過大角度[deg]", 359.0),
                   Plugin(L"最大Z違反", L"最大Z", 1000.0),
                   Plugin(L"微小送り速度", L"微小送り速度[mm/min]", 1.0)};
        // The plugins have to be set before this call, because the column table gets entries for
        // them. The last check ends up as the last column, index 71.
        columns = kv::BuildColumnTable(plugins);
    }

    // Hands out pointers into this object, and the rebuild callback captures it too. The settings
    // must therefore stay where they are and outlive the dialog that receives the targets.
    kv::OptionTargets Targets() {
        kv::OptionTargets t;
        t.columns = &columns;
        // Counts calls instead of rebuilding anything, so a test can tell an applied OK (1) from a
        // cancelled dialog (0).
        t.rebuildColumns = [this] { ++rebuilds; };
        t.extensions = &extensions;
        t.anyExtNcFile = &anyExtNcFile;
        t.treatSubFolder = &treatSubFolder;
        t.openFileTool = &openFileTool;
        t.timeFormat = &timeFormat;
        t.machiningStartPoint = &startPoint;
        t.rapidFeedrate = &rapidFeedrate;
        t.leastInputIncrement = &leastInputIncrement;
        // The array decays to a pointer to its first element, so the dialog writes both bounds
        // through this one member.
        t.speedBound = speedBound;
        t.pluginEntries = &plugins;
        return t;
    }

    std::vector<ColumnEntry> columns;
    int rebuilds = 0;
    std::vector<std::wstring> extensions{L".nc", L".ncd"};
    int anyExtNcFile = 0;
    int treatSubFolder = 1;
    std::wstring openFileTool;
    int timeFormat = 0;
    NcPoint startPoint{0, 0, 200};
    float rapidFeedrate = 16000;
    float leastInputIncrement = 0.001f;
    float speedBound[2] = {100, 10000};
    std::vector<PluginEntry> plugins;
};

// Compares what the dialog may write. Columns count by their visible flag and plugins by their
// reference value, while the rebuild counter is left out. Floats are compared exactly, so a value
// altered by its trip through an edit field shows up as a difference.
bool SameSettings(const Settings& a, const Settings& b) {
    // Equal sizes are a precondition of the two loops below, which index both vectors with the
    // same i.
    if (a.columns.size() != b.columns.size() || a.plugins.size() != b.plugins.size()) return false;
    for (size_t i = 0; i < a.columns.size(); ++i)
        if (a.columns[i].visible != b.columns[i].visible) return false;
    for (size_t i = 0; i < a.plugins.size(); ++i)
        if (a.plugins[i].referenceValue != b.plugins[i].referenceValue) return false;
    return a.extensions == b.extensions && a.anyExtNcFile == b.anyExtNcFile &&
           a.treatSubFolder == b.treatSubFolder && a.openFileTool == b.openFileTool &&
           a.timeFormat == b.timeFormat && a.startPoint.x == b.startPoint.x &&
           a.startPoint.y == b.startPoint.y && a.startPoint.z == b.startPoint.z &&
           a.rapidFeedrate == b.rapidFeedrate && a.leastInputIncrement == b.leastInputIncrement &&
           a.speedBound[0] == b.speedBound[0] && a.speedBound[1] == b.speedBound[1];
}

// Sends the click as a command event straight to the button, from where it travels up to the
// dialog if the button does not handle it. ProcessEvent returns after the handlers have run, so
// the caller can check the outcome on the next line. A missing button ends this helper, not the
// calling test.
void Press(wxDialog* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Uses the char hook event because it climbs from the focused control to the dialog before normal
// key handling. That is how Enter and Escape typed in an edit can act as OK and Cancel.
void PressKey(wxWindow* target, int key) {
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = key;
    hook.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(hook);
}

template <typename T>
T* Control(wxWindow* page, const char* name) {
    // The XML resource name is turned into its numeric id for the lookup. The cast gives null both
    // for a missing control and for one of another class, and either case is reported with the
    // name.
    T* control = wxDynamicCast(page->FindWindow(XRCID(name)), T);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

class DialogOptionTest : public testing::Test {
protected:
    // Runs once for each test suite, including the suites of the derived fixtures, so the call has
    // to succeed when it is repeated in one process. The dialogs need the resources before they
    // can be built.
    static void SetUpTestSuite() { ASSERT_TRUE(kv::LoadProgramResources()); }
    void TearDown() override {
        // The handler left over from a run can capture locals of that test by reference, so it is
        // removed before the next test starts.
        kv::SetModalHandler(nullptr);
        Pump(20);
    }

    // Runs the options dialog modally; operate runs inside it and may press its buttons. Nested
    // dialogs and message boxes are answered by nested. Returns the dialog's end code.
    int RunOptions(const std::function<void(CDialogOption&)>& operate,
                   const kv::ModalHandler& nested = nullptr) {
        CDialogOption dialog(settings.Targets());
        // This first handler expects exactly one request, the options dialog itself. It replaces
        // itself before operate runs, so that whatever the dialog opens from then on goes to the
        // nested handler.
        kv::SetModalHandler([&](const ModalRequest& request) {
            if (request.kind == ModalRequest::DIALOG && request.dialog == &dialog) {
                // Without a nested handler, inner requests are answered with Cancel and their text
                // is kept in messages, where the test can check how many prompts came and what
                // they said.
                kv::SetModalHandler(nested ? nested : [this](const ModalRequest& r) {
                    messages.push_back(r.text);
                    return ModalAnswer{wxID_CANCEL, {}};
                });
                operate(dialog);
                // This answer stands for a dialog that operate did not close. After a press of OK
                // the tests expect wxID_OK from the run, so the end code set by the button has to
                // win over it.
                return ModalAnswer{wxID_CANCEL, {}};
            }
            // Reached if something else asks for a modal run before the options dialog does, for
            // example a message box raised while the dialog is being built.
            ADD_FAILURE() << "unexpected modal request";
            return ModalAnswer{wxID_CANCEL, {}};
        });
        const int code = kv::ShowModalDialog(dialog);
        // Read while the dialog still exists, since it is a local of this function.
        changed = dialog.m_bAnalysisSettingsChanged;
        return code;
    }

    Settings settings;
    // Built by the same constructor as settings and never handed to a dialog, so it serves as the
    // untouched baseline for SameSettings.
    const Settings defaults;
    // Starts at -1, which is neither of the expected results 0 and 1, so a test that checks it
    // without a completed run fails.
    int changed = -1;
    std::vector<wxString> messages;
};

// Also pins the page order, which the screenshot test relies on for its file names.
TEST_F(DialogOptionTest, TreeListsTheFourPagesAndShowsTheFirst) {
    RunOptions([](CDialogOption& dialog) {
        wxTreeCtrl* tree = dialog.m_tree;
        // The cookie carries the position of the walk between GetFirstChild and GetNextChild, so
        // both calls must share it.
        wxTreeItemIdValue cookie;
        std::vector<wxString> titles;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            titles.push_back(tree->GetItemText(item));
        EXPECT_EQ(titles, (std::vector<wxString>{L"表示列", L"一般", L"ＮＣコード設定",
                                                 L"ＮＣコードチェック"}));
        // No item has been chosen by the test yet, so the first page must have been selected while
        // the dialog was set up.
        EXPECT_TRUE(dialog.m_pageVisibleColumn->IsShown());
        EXPECT_FALSE(dialog.m_pageGeneral->IsShown());
        // Choosing a page shows it alone.
        wxTreeItemId second = tree->GetNextSibling(tree->GetSelection());
        // Selecting from code raises the same selection event as a click, and the page switch
        // happens inside the call, so the checks can follow without pumping events.
        tree->SelectItem(second);
        EXPECT_FALSE(dialog.m_pageVisibleColumn->IsShown());
        EXPECT_TRUE(dialog.m_pageGeneral->IsShown());
        // Every page lies inside the frame's client area, both taken on the screen.
        const wxRect room(dialog.m_frame->ClientToScreen(wxPoint(0, 0)),
                          dialog.m_frame->GetClientSize());
        // The pages have different classes, and the braced list needs one element type, hence the
        // casts to wxWindow*.
        for (wxWindow* page : {static_cast<wxWindow*>(dialog.m_pageVisibleColumn),
                               static_cast<wxWindow*>(dialog.m_pageGeneral),
                               static_cast<wxWindow*>(dialog.m_pageNcCodeSetting),
                               static_cast<wxWindow*>(dialog.m_pageNcCodeCheck)}) {
            EXPECT_EQ(page->GetParent(), static_cast<wxWindow*>(dialog.m_frame));
            EXPECT_TRUE(room.Contains(page->GetScreenRect()));
        }
    });
}

TEST_F(DialogOptionTest, OkWithoutEditsKeepsTheDefaultsAndReportsNoChange) {
    const int code = RunOptions([](CDialogOption& dialog) { Press(&dialog, wxID_OK); });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(SameSettings(settings, defaults));
    // The column rebuild runs on OK even when nothing was edited, while the analysis flag stays 0.
    // The two signals are independent.
    EXPECT_EQ(settings.rebuilds, 1);
    EXPECT_TRUE(messages.empty());
}

// The edit shows six significant digits, so 1234567 appears as 1.23457e+06 and is read back as
// 1234570. Pressing OK without typing anything therefore changes the stored value, and the
// comparison with the old value reports 1.
TEST_F(DialogOptionTest, SevenDigitValueIsStoredRoundedAndCountsAsChange) {
    settings.rapidFeedrate = 1234567.0f;
    const int code = RunOptions([](CDialogOption& dialog) {
        EXPECT_EQ(Control<wxTextCtrl>(dialog.m_pageNcCodeSetting, "IDC_RAPID_FEEDRATE")->GetValue(),
                  "1.23457e+06");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings.rapidFeedrate, 1234570.0f);
}

TEST_F(DialogOptionTest, EditedMachineSettingsReachTheTargets) {
    RunOptions([](CDialogOption& dialog) {
        wxWindow* page = dialog.m_pageNcCodeSetting;
        // The number is read from the front of the text: the leading space and the trailing unit
        // are ignored, leaving 150.5. ChangeValue sets the text without sending a text event.
        Control<wxTextCtrl>(page, "IDC_START_POINT_Z")->ChangeValue(" 150.5mm");
        // Negative bounds are accepted, and the pair replaces 100 and 10000 through the pointer to
        // the array.
        Control<wxTextCtrl>(page, "IDC_SPEED_BOUND_LOWER")->ChangeValue("-20");
        Control<wxTextCtrl>(page, "IDC_SPEED_BOUND_UPPER")->ChangeValue("5");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings.startPoint.z, 150.5f);
    EXPECT_EQ(settings.speedBound[0], -20.0f);
    EXPECT_EQ(settings.speedBound[1], 5.0f);
    // An untouched field of the same page comes back unchanged: 16000 has five significant digits
    // and survives the trip through its text.
    EXPECT_EQ(settings.rapidFeedrate, 16000.0f);
}

// A page reads its fields first and writes to the targets only when they have been parsed. One bad
// number holds back that page alone, and the dialog still ends with OK.
TEST_F(DialogOptionTest, UnparsableNumberPromptsAndWritesNothingOfThatPage) {
    wxTextCtrl* edit = nullptr;
    const int code = RunOptions([&](CDialogOption& dialog) {
        wxWindow* page = dialog.m_pageNcCodeSetting;
        Control<wxTextCtrl>(page, "IDC_START_POINT_X")->ChangeValue("7");
        edit = Control<wxTextCtrl>(page, "IDC_LEAST_INPUT_INCREMENT");
        edit->ChangeValue("abc");
        wxCheckBox* treat = Control<wxCheckBox>(dialog.m_pageGeneral, "IDC_TREAT_SUBFOLDER");
        treat->SetValue(false);
        Press(&dialog, wxID_OK);
        // The selection from 0 to 3 covers the whole of "abc", so the user can type over the
        // rejected text at once.
        long from = 0, to = 0;
        edit->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 3);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(messages, std::vector<wxString>{"Please enter a number."});
    // The subfolder flag did change from 1 to 0, but it is not an analysis setting and leaves this
    // at 0.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(settings.startPoint.x, 0.0f);  // read before the bad edit, but not applied
    EXPECT_EQ(settings.treatSubFolder, 0);   // the other pages still apply
}

// Numbers are decimal only: what "%lf" of this runtime reads as an infinity or a NaN is no number.
class NonDecimalNumberTest : public DialogOptionTest, public testing::WithParamInterface<const char*> {};

// The old rate is kept and no change is reported. A NaN let through would compare unequal to
// anything, itself included, and so would look like a change each time.
TEST_P(NonDecimalNumberTest, PromptsAndStoresNothing) {
    RunOptions([](CDialogOption& dialog) {
        Control<wxTextCtrl>(dialog.m_pageNcCodeSetting, "IDC_RAPID_FEEDRATE")->ChangeValue(GetParam());
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(messages, std::vector<wxString>{"Please enter a number."});
    EXPECT_EQ(settings.rapidFeedrate, 16000.0f);
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(DialogOption, NonDecimalNumberTest,
                         testing::Values("nan", "-nan", " NAN(12)", "INF", "+inf", "infinity",
                                         "-Infinity"));

// A field shows an infinity as "inf" or "-inf" (a value typed beyond the float range becomes one),
// and OK reads that text back as the same value: no prompt, no change.
TEST_F(DialogOptionTest, InfinityShownReadsBackOnOk) {
    const float inf = std::numeric_limits<float>::infinity();
    settings.rapidFeedrate = inf;
    settings.startPoint.x = -inf;
    RunOptions([](CDialogOption& dialog) {
        wxWindow* page = dialog.m_pageNcCodeSetting;
        EXPECT_EQ(Control<wxTextCtrl>(page, "IDC_RAPID_FEEDRATE")->GetValue(), "inf");
        EXPECT_EQ(Control<wxTextCtrl>(page, "IDC_START_POINT_X")->GetValue(), "-inf");
        Press(&dialog, wxID_OK);
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(settings.rapidFeedrate, inf);
    EXPECT_EQ(settings.startPoint.x, -inf);
}

// An empty field is not taken as zero. It gives the same single prompt, and the old rate stays.
TEST_F(DialogOptionTest, EmptyNumberFieldPromptsToo) {
    RunOptions([](CDialogOption& dialog) {
        Control<wxTextCtrl>(dialog.m_pageNcCodeSetting, "IDC_RAPID_FEEDRATE")->ChangeValue("");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(settings.rapidFeedrate, 16000.0f);
}

TEST_F(DialogOptionTest, UncheckingEveryColumnHidesThemAll) {
    RunOptions([](CDialogOption& dialog) {
        wxListCtrl* list = dialog.m_pageVisibleColumn->m_list;
        // The count depends on the five plugins bound in Settings, as row 71 below belongs to the
        // last of them. A failed assertion here leaves the lambda only, and the run then ends
        // through the Cancel answer.
        ASSERT_EQ(list->GetItemCount(), 72);
        EXPECT_EQ(list->GetItemText(0), L"フォルダ名");
        EXPECT_EQ(list->GetItemText(71), L"微小送り速度");
        EXPECT_TRUE(list->IsItemChecked(0));
        // Row 4 is hidden by default, so the boxes are shown to follow the visible flags instead
        // of all starting checked.
        EXPECT_FALSE(list->IsItemChecked(4));
        for (long i = 0; i < list->GetItemCount(); ++i) list->CheckItem(i, false);
        Press(&dialog, wxID_OK);
    });
    for (const ColumnEntry& entry : settings.columns) EXPECT_EQ(entry.visible, 0) << entry.title;
    EXPECT_EQ(settings.rebuilds, 1);
    // Hiding columns affects the list view, not the analysis, so the flag stays 0 although the
    // columns are rebuilt.
    EXPECT_EQ(changed, 0);
}

TEST_F(DialogOptionTest, CancelAfterEditsWritesNothing) {
    // The first pass cancels with the button, the second with Escape typed in an edit. Both use
    // the same settings object, so the second pass starts from the defaults only if the first
    // wrote nothing.
    for (int how = 0; how < 2; ++how) {
        const int code = RunOptions([how](CDialogOption& dialog) {
            // One edit on each of three pages, so a page that wrote its values early would be
            // caught by SameSettings.
            dialog.m_pageVisibleColumn->m_list->CheckItem(0, false);
            Control<wxTextCtrl>(dialog.m_pageGeneral, "IDC_NCFILE_EXTENSIONS")->ChangeValue("*.tap");
            Control<wxTextCtrl>(dialog.m_pageNcCodeSetting, "IDC_RAPID_FEEDRATE")->ChangeValue("1");
            if (how == 0)
                Press(&dialog, wxID_CANCEL);
            else
                PressKey(Control<wxTextCtrl>(dialog.m_pageGeneral, "IDC_OPEN_FILE_TOOL"),
                         WXK_ESCAPE);
        });
        EXPECT_EQ(code, wxID_CANCEL);
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(SameSettings(settings, defaults));
        EXPECT_EQ(settings.rebuilds, 0);
    }
}

// The key goes to the edit, not to the dialog, which shows that the field does not swallow Enter
// and that the value just typed is applied.
TEST_F(DialogOptionTest, EnterInAnEditActsAsOk) {
    const int code = RunOptions([](CDialogOption& dialog) {
        wxTextCtrl* edit = Control<wxTextCtrl>(dialog.m_pageNcCodeSetting, "IDC_RAPID_FEEDRATE");
        edit->ChangeValue("9000");
        PressKey(edit, WXK_RETURN);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(settings.rapidFeedrate, 9000.0f);
    EXPECT_EQ(changed, 1);
}

TEST_F(DialogOptionTest, GeneralPageAppliesTheExtensionRuleAndTheFlags) {
    // Neither 5 nor 7 is a value the page writes itself. With 5 no radio button is selected, and
    // OK stores -1 for that. The 7 shows as an unchecked box and is stored as 0.
    settings.timeFormat = 5;
    settings.anyExtNcFile = 7;
    settings.openFileTool = L"/usr/bin/gedit";
    RunOptions([](CDialogOption& dialog) {
        wxWindow* page = dialog.m_pageGeneral;
        wxTextCtrl* extensions = Control<wxTextCtrl>(page, "IDC_NCFILE_EXTENSIONS");
        EXPECT_EQ(extensions->GetValue(), "*.nc;*.ncd");
        EXPECT_EQ(Control<wxTextCtrl>(page, "IDC_OPEN_FILE_TOOL")->GetValue(), "/usr/bin/gedit");
        EXPECT_FALSE(Control<wxRadioButton>(page, "IDC_TIME_FORMAT_HMS")->GetValue());
        EXPECT_FALSE(Control<wxRadioButton>(page, "IDC_TIME_FORMAT_S")->GetValue());
        EXPECT_FALSE(Control<wxCheckBox>(page, "IDC_ANY_EXT_NCFILE")->GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(page, "IDC_TREAT_SUBFOLDER")->GetValue());
        EXPECT_TRUE(extensions->IsEnabled());
        // Spaces and semicolons both separate entries, and case is kept. "*.nc", "*.NC" and "*.cc"
        // become .nc, .NC and .cc, while ".c" and "nc", which lack the asterisk, are dropped.
        extensions->ChangeValue("*.nc *.NC;.c;*.cc;nc");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(settings.extensions, (std::vector<std::wstring>{L".nc", L".NC", L".cc"}));
    EXPECT_EQ(settings.timeFormat, -1);
    EXPECT_EQ(settings.anyExtNcFile, 0);
    EXPECT_EQ(settings.treatSubFolder, 1);
    // The extension list was replaced, yet nothing on this page counts as a change of the analysis
    // settings.
    EXPECT_EQ(changed, 0);
}

// The note under the tool's title says what this platform opens without a tool, and GTK lays the
// whole text out inside the label's place on the page.
TEST_F(DialogOptionTest, GeneralPageNoteNamesTheTextEditor) {
    RunOptions([](CDialogOption& dialog) {
        const wxString note = wxString::FromUTF8(
            "「ファイルを開く」で使用するアプリケーション：\n"
            "       （指定がない場合には、テキストエディタを使用します）");
        wxStaticText* label = nullptr;
        // The label is found by the start of its text, and the full comparison follows separately.
        // A wrong second line then fails with both texts shown instead of as a label not found.
        for (wxWindow* child : dialog.m_pageGeneral->GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text && text->GetLabel().StartsWith(wxString::FromUTF8("「ファイルを開く」"))) label = text;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), note);
        // The best size is what the text needs and the size is what the layout gives it. If the
        // first is larger in either direction, part of the note is cut off.
        EXPECT_LE(label->GetBestSize().x, label->GetSize().x);
        EXPECT_LE(label->GetBestSize().y, label->GetSize().y);
        Press(&dialog, wxID_CANCEL);
    });
}

TEST_F(DialogOptionTest, AnyExtensionCheckBoxDisablesTheExtensionEdit) {
    RunOptions([](CDialogOption& dialog) {
        wxWindow* page = dialog.m_pageGeneral;
        wxCheckBox* any = Control<wxCheckBox>(page, "IDC_ANY_EXT_NCFILE");
        wxTextCtrl* extensions = Control<wxTextCtrl>(page, "IDC_NCFILE_EXTENSIONS");
        // SetValue sends no event, so the click is built by hand below. Without it the handler
        // that disables the extension edit would not run.
        any->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, any->GetId());
        click.SetEventObject(any);
        click.SetInt(1);
        any->GetEventHandler()->ProcessEvent(click);
        EXPECT_FALSE(extensions->IsEnabled());
        // Disabling the edit keeps its text, and OK still reads it, so the extension list survives
        // while it is out of use.
        EXPECT_EQ(extensions->GetValue(), "*.nc;*.ncd");
        Control<wxRadioButton>(page, "IDC_TIME_FORMAT_S")->SetValue(true);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(settings.anyExtNcFile, 1);
    EXPECT_EQ(settings.timeFormat, 1);
    EXPECT_EQ(settings.extensions, (std::vector<std::wstring>{L".nc", L".ncd"}));
}

// Choosing a tool refreshes the whole page from the values last exchanged, not just the tool
// field. Text typed into another field and not yet exchanged, here "*.typed", is therefore
// replaced by the earlier "*.nc;*.ncd".
TEST_F(DialogOptionTest, ToolChooserSetsTheToolAndShowsTheLastExchangeAgain) {
    std::vector<ModalRequest> requests;
    RunOptions(
        [](CDialogOption& dialog) {
            wxWindow* page = dialog.m_pageGeneral;
            wxTextCtrl* extensions = Control<wxTextCtrl>(page, "IDC_NCFILE_EXTENSIONS");
            extensions->ChangeValue("*.typed");
            wxCommandEvent click(wxEVT_BUTTON, XRCID("IDC_BROWSE_TOOL"));
            click.SetEventObject(page->FindWindow(XRCID("IDC_BROWSE_TOOL")));
            page->FindWindow(XRCID("IDC_BROWSE_TOOL"))->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(Control<wxTextCtrl>(page, "IDC_OPEN_FILE_TOOL")->GetValue(), "/opt/ed/ed");
            EXPECT_EQ(extensions->GetValue(), "*.nc;*.ncd");
            Press(&dialog, wxID_OK);
        },
        [&](const ModalRequest& request) {
            requests.push_back(request);
            // The end code is left at its default, which has to count as acceptance, since the
            // chosen path is expected in the field.
            ModalAnswer answer;
            answer.paths.Add("/opt/ed/ed");
            return answer;
        });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ModalRequest::OPEN_FILE);
    EXPECT_EQ(requests[0].title, L"ファイル選択");
    EXPECT_EQ(settings.openFileTool, L"/opt/ed/ed");
    EXPECT_EQ(settings.extensions, (std::vector<std::wstring>{L".nc", L".ncd"}));
}

TEST_F(DialogOptionTest, ToolChooserCancelledChangesNothing) {
    settings.openFileTool = L"/usr/bin/vi";
    RunOptions(
        [](CDialogOption& dialog) {
            wxWindow* button = dialog.m_pageGeneral->FindWindow(XRCID("IDC_BROWSE_TOOL"));
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
            Press(&dialog, wxID_OK);
        },
        [](const ModalRequest& request) {
            // The chooser is opened with the current tool as its proposal, and a Cancel must leave
            // that tool in place.
            EXPECT_EQ(request.defaultName, "/usr/bin/vi");
            return ModalAnswer{wxID_CANCEL, {}};
        });
    EXPECT_EQ(settings.openFileTool, L"/usr/bin/vi");
}

// The check page: rows, the reference-value dialog opened by a double click, Cancel and OK.
class CheckPageTest : public DialogOptionTest {
protected:
    // Sets both state bits, and passes both in the mask so that they are the ones changed. This
    // leaves the row as a real click does.
    static void Select(CFormviewOptionNcCodeCheck* page, long row) {
        page->m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Sends the activation event directly instead of moving the mouse. The row index must be set
    // by hand, and the row is selected first, as it would be after a real double click. An inner
    // dialog opens and closes within this call.
    static void DoubleClick(CFormviewOptionNcCodeCheck* page, long row) {
        Select(page, row);
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, page->m_list->GetId());
        activated.SetEventObject(page->m_list);
        activated.m_itemIndex = row;
        page->m_list->GetEventHandler()->ProcessEvent(activated);
    }
    static wxString Cell(CFormviewOptionNcCodeCheck* page, long row, int column) {
        return page->m_list->GetItemText(row, column);
    }

    // Answers the reference-value dialog: shows what it showed, types text and presses button.
    kv::ModalHandler TypeIntoReferenceDialog(const wxString& text, int button) {
        // The handler runs long after this function has returned, so text and button are captured
        // by value. It also answers the number prompt, which arrives as a second request while
        // Press is still running.
        return [this, text, button](const ModalRequest& request) {
            if (request.kind != ModalRequest::DIALOG) {
                messages.push_back(request.text);
                return ModalAnswer{wxID_OK, {}};
            }
            // The cast is unchecked and relies on the reference-value dialog being the one dialog
            // that the check page opens.
            auto* dialog = static_cast<CDialogCodeCheckParameter*>(request.dialog);
            shownName = dialog->m_staticName->GetLabel();
            shownValue = dialog->m_editValue->GetValue();
            // An empty text means "leave the shown value alone", so a blank entry has to be tested
            // with a space instead.
            if (!text.empty()) dialog->m_editValue->ChangeValue(text);
            Press(dialog, button);
            // Taken right after the press: false once the button has ended the modal run, true if
            // a rejected number kept the dialog open. It must be read before this handler returns
            // and the run is over.
            stillOpen = dialog->IsModal();
            return ModalAnswer{wxID_CANCEL, {}};
        };
    }

    wxString shownName, shownValue;
    bool stillOpen = false;
};

TEST_F(CheckPageTest, ShowsOneRowPerPluginWithNAForAMissingReference) {
    RunOptions([](CDialogOption& dialog) {
        CFormviewOptionNcCodeCheck* page = dialog.m_pageNcCodeCheck;
        wxListCtrl* list = page->m_list;
        ASSERT_EQ(list->GetColumnCount(), 3);
        wxListItem header;
        // The mask tells GetColumn which parts of the header to fill in, so the text and the
        // alignment checked below depend on it.
        header.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        list->GetColumn(2, header);
        EXPECT_EQ(header.GetText(), L"基準値");
        EXPECT_EQ(header.GetAlign(), wxLIST_FORMAT_RIGHT);
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(Cell(page, 0, 0), L"微小長さ直線");
        EXPECT_EQ(Cell(page, 0, 1), L"微小長さ");
        // Values are padded to nine characters with four decimals: 0.001 becomes three spaces and
        // "0.0010", while 1000 fills the width as "1000.0000".
        EXPECT_EQ(Cell(page, 0, 2), L"   0.0010");
        EXPECT_EQ(Cell(page, 1, 0), L"360度円弧");
        EXPECT_EQ(Cell(page, 1, 1), L"N/A");
        EXPECT_EQ(Cell(page, 1, 2), L"N/A");
        EXPECT_EQ(Cell(page, 3, 2), L"1000.0000");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(changed, 0);
}

TEST_F(CheckPageTest, NoPluginsGiveNoRows) {
    settings.plugins.clear();
    // The table is built again so that it matches the emptied plugin list, since the constructor
    // had made it for five checks.
    settings.columns = kv::BuildColumnTable(settings.plugins);
    RunOptions([](CDialogOption& dialog) {
        EXPECT_EQ(dialog.m_pageNcCodeCheck->m_list->GetItemCount(), 0);
        EXPECT_EQ(dialog.m_pageNcCodeCheck->m_list->GetColumnCount(), 3);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(changed, 0);
}

// The edited value has two stages. OK in the inner dialog changes the row, and OK in the options
// dialog copies the rows to the plugins. The target is checked between the two, when the row
// already shows -2.5 and the plugin still holds 1000.
TEST_F(CheckPageTest, EditedValueStaysInTheRowUntilOk) {
    const int code = RunOptions(
        [this](CDialogOption& dialog) {
            CFormviewOptionNcCodeCheck* page = dialog.m_pageNcCodeCheck;
            DoubleClick(page, 3);
            EXPECT_EQ(shownName, L"最大Z");
            EXPECT_EQ(shownValue, "1000");
            EXPECT_EQ(Cell(page, 3, 2), L"  -2.5000");
            EXPECT_EQ(settings.plugins[3].referenceValue, 1000.0);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog("-2.5 mm", wxID_OK));
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(settings.plugins[3].referenceValue, -2.5);
    EXPECT_EQ(settings.plugins[0].referenceValue, 0.001);
}

// The inner dialog is confirmed here, so the 5 reached the row, and it is the outer Cancel that
// must throw it away.
TEST_F(CheckPageTest, CancelOfTheOptionsDropsEditedValues) {
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 0);
            Press(&dialog, wxID_CANCEL);
        },
        TypeIntoReferenceDialog("5", wxID_OK));
    EXPECT_EQ(settings.plugins[0].referenceValue, 0.001);
    EXPECT_EQ(changed, 0);
}

// The opposite case: the inner Cancel discards the typed 1, and the outer OK then writes back the
// unchanged 359.
TEST_F(CheckPageTest, CancelOfTheReferenceDialogKeepsTheRow) {
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 2);
            EXPECT_EQ(Cell(dialog.m_pageNcCodeCheck, 2, 2), L" 359.0000");
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog("1", wxID_CANCEL));
    EXPECT_EQ(settings.plugins[2].referenceValue, 359.0);
    EXPECT_EQ(changed, 0);
}

// The dialog is confirmed without typing. The text "0.001" reads back as the same double, so the
// exact comparison finds no difference.
TEST_F(CheckPageTest, ConfirmingUnchangedValueIsNoChange) {
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 0);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog("", wxID_OK));
    EXPECT_EQ(shownValue, "0.001");
    EXPECT_EQ(changed, 0);
}

// The field shows fifteen significant digits, so 0.12345678901234567 appears as 0.123456789012346.
// Confirming it stores the rounded number, which differs from the old one and counts as a change.
TEST_F(CheckPageTest, SixteenDigitValueIsRoundedToFifteenAndCountsAsChange) {
    settings.plugins[4].referenceValue = 0.12345678901234567;
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 4);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog("", wxID_OK));
    EXPECT_EQ(shownValue, "0.123456789012346");
    EXPECT_EQ(settings.plugins[4].referenceValue, 0.123456789012346);
    EXPECT_EQ(changed, 1);
}

TEST_F(CheckPageTest, RowWithoutReferenceNameCannotBeEdited) {
    bool opened = false;
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 1);
            // The menu command carries no row and works on the selection, which the double click
            // above left on row 1. Both ways into the editor are thus tried on the row without a
            // reference name.
            wxCommandEvent command(wxEVT_MENU, ID_EDIT_REFERENCE_VALUE);
            dialog.m_pageNcCodeCheck->ProcessWindowEvent(command);
            Press(&dialog, wxID_OK);
        },
        [&](const ModalRequest&) {
            opened = true;
            return ModalAnswer{wxID_CANCEL, {}};
        });
    EXPECT_FALSE(opened);
    EXPECT_EQ(changed, 0);
}

// The reference value is decimal only as well.
class ReferenceNonDecimalTest : public CheckPageTest, public testing::WithParamInterface<const char*> {};

TEST_P(ReferenceNonDecimalTest, PromptsAndStaysOpen) {
    RunOptions(
        [this](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 0);
            // One prompt was shown and the dialog is still modal. The handler then gives it up
            // with Cancel, so the row keeps 0.001 for the OK below.
            EXPECT_TRUE(stillOpen);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog(GetParam(), wxID_OK));
    EXPECT_EQ(messages, std::vector<wxString>{"Please enter a number."});
    EXPECT_EQ(settings.plugins[0].referenceValue, 0.001);
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(DialogOption, ReferenceNonDecimalTest,
                         testing::Values("nan", "-INF", " inf", "Infinity"));

TEST_F(CheckPageTest, ConfirmingAnInfiniteValueKeepsIt) {
    settings.plugins[3].referenceValue = -HUGE_VAL;
    RunOptions(
        [](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 3);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog("", wxID_OK));
    EXPECT_EQ(shownValue, "-inf");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(settings.plugins[3].referenceValue, -HUGE_VAL);
    EXPECT_EQ(changed, 0);
}

TEST_F(CheckPageTest, ReferenceDialogPromptsForANumberAndStaysOpen) {
    RunOptions(
        [this](CDialogOption& dialog) {
            DoubleClick(dialog.m_pageNcCodeCheck, 0);
            EXPECT_TRUE(stillOpen);
            Press(&dialog, wxID_OK);
        },
        TypeIntoReferenceDialog(" ", wxID_OK));
    // A space holds no number and must not be read as zero. Exactly one prompt is expected, since
    // OK is pressed once.
    EXPECT_EQ(messages, std::vector<wxString>{"Please enter a number."});
    EXPECT_EQ(settings.plugins[0].referenceValue, 0.001);
    EXPECT_EQ(changed, 0);
}

// Pictures of the four pages and of the reference-value dialog, written to the folder named by
// KV_SCREENSHOT_DIR (skipped without it): the whole window must show every control and its text.
void Capture(wxWindow* window, const std::string& file) {
    // The picture is cut from the root window, so anything lying over this window would be in it.
    // Raising, repainting and then waiting gives the window manager and the screen time to catch
    // up.
    window->Raise();
    window->Refresh();
    window->Update();
    Pump(400);
    const wxRect r = window->GetScreenRect();
    // The crop argument has the form width x height + x + y, for example 520x410+100+50, in screen
    // coordinates.
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                std::to_string(r.y) + " '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The lines that the screen shows around a frame whose window covers box in the picture: the first
// pixel that differs from the background, searched from each side of box towards its middle.
wxRect DrawnFrame(const wxImage& picture, const wxRect& box) {
    // The pixel near the top left corner stands for the background colour, so nothing but plain
    // dialog face may be drawn there.
    const wxColour face(picture.GetRed(1, 1), picture.GetGreen(1, 1), picture.GetBlue(1, 1));
    const auto background = [&](int x, int y) { return screen::SameColour(picture, x, y, face); };
    const int midX = box.x + box.width / 2, midY = box.y + box.height / 2;
    // GetBottom and GetRight give the last pixel inside the box, not the one after it: y 10 with
    // height 100 ends at 109. Each search stops at the middle, so a side without a line ends up
    // there and the loop cannot run out of the box.
    int top = box.y, bottom = box.GetBottom(), left = box.x, right = box.GetRight();
    while (top < midY && background(midX, top)) ++top;
    while (bottom > midY && background(midX, bottom)) --bottom;
    while (left < midX && background(left, midY)) ++left;
    while (right > midX && background(right, midY)) --right;
    // Built from two corner points that both belong to the rectangle, so left 12 and right 20 give
    // a width of 9.
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// On the screen, every page lies inside the lines of the frame and in their middle.
TEST_F(DialogOptionTest, EveryPageIsShownCentredInsideTheFrameLines) {
    CDialogOption dialog(settings.Targets());
    dialog.Show();
    Pump(300);
    // This is relative to the frame's parent, as are the pixels of the client area picture taken
    // below, so the two can be compared directly.
    const wxRect box = dialog.m_frame->GetRect();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = dialog.m_tree->GetFirstChild(dialog.m_tree->GetRootItem(), cookie);
         item.IsOk(); item = dialog.m_tree->GetNextChild(dialog.m_tree->GetRootItem(), cookie)) {
        dialog.m_tree->SelectItem(item);
        const wxImage picture = screen::CaptureClientArea(&dialog);
        ASSERT_TRUE(picture.IsOk());
        const wxRect lines = DrawnFrame(picture, box);
        // Takes the child of the frame that is visible after the selection, so the test needs no
        // table from tree items to pages.
        wxWindow* page = nullptr;
        for (wxWindow* child : dialog.m_frame->GetChildren())
            if (child->IsShown()) page = child;
        ASSERT_NE(page, nullptr);
        // Goes through screen coordinates to bring the page into the dialog's client area, the
        // system in which the lines were found.
        const wxRect shown(dialog.ScreenToClient(page->GetScreenPosition()), page->GetSize());
        const wxString name = dialog.m_tree->GetItemText(item);
        EXPECT_GT(shown.GetTop(), lines.GetTop()) << name;
        EXPECT_LT(shown.GetBottom(), lines.GetBottom()) << name;
        EXPECT_GT(shown.GetLeft(), lines.GetLeft()) << name;
        EXPECT_LT(shown.GetRight(), lines.GetRight()) << name;
        // Compares the gap above with the gap below. One pixel of difference is allowed because an
        // odd amount of free space cannot be split evenly.
        EXPECT_NEAR(shown.GetTop() - lines.GetTop(), lines.GetBottom() - shown.GetBottom(), 1)
            << name;
        EXPECT_NEAR(shown.GetLeft() - lines.GetLeft(), lines.GetRight() - shown.GetRight(), 1)
            << name;
    }
    dialog.Hide();
}

TEST_F(DialogOptionTest, Screenshots) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    // Pictures are made only on request, so a normal run needs neither the folder nor the import
    // command for this test.
    if (!folder) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    const std::string dir = folder;
    settings.openFileTool = L"/usr/bin/gedit";
    CDialogOption dialog(settings.Targets());
    dialog.Show();
    Pump(300);
    // These names follow the order of the tree items, and i advances with the walk. A new page
    // needs its name here at the same position.
    const char* names[] = {"visible-columns", "general", "nc-code-setting", "nc-code-check"};
    wxTreeItemIdValue cookie;
    int i = 0;
    for (wxTreeItemId item = dialog.m_tree->GetFirstChild(dialog.m_tree->GetRootItem(), cookie);
         item.IsOk(); item = dialog.m_tree->GetNextChild(dialog.m_tree->GetRootItem(), cookie)) {
        dialog.m_tree->SelectItem(item);
        Capture(&dialog, dir + "/options-" + names[i++] + ".png");
    }
    dialog.Hide();
    CDialogCodeCheckParameter reference;
    reference.m_strReferenceName = L"微小送り速度[mm/min]";
    reference.m_dReferenceValue = 1.0;
    reference.Show();
    // Fills the controls from the two members set above. It must come before the capture, or the
    // picture could lack the name and the value.
    reference.TransferDataToWindow();
    Capture(&reference, dir + "/options-reference-value.png");
    reference.Hide();
}

}  // namespace
