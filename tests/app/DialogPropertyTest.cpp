// The detail window: its text, caret, layout and tab stops, on a real window.
#include "app/DialogProperty.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Lets the window system deliver what is pending, for a while.
void Pump(int milliseconds = 300) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Pixels of a size in dialog units of a 9-point font, the font of the window's template.
wxSize NinePointDialogUnits(const wxSize& units) {
    // The frame is never shown. It exists because the conversion uses the font of the window it is
    // called on, and it goes away when the function returns.
    wxFrame probe(nullptr, wxID_ANY, "probe");
    probe.SetFont(wxFont(wxFontInfo(9)));
    return probe.ConvertDialogToPixels(units);
}

// What a command prints.
std::string Output(const std::string& command) {
    // Stays empty if the pipe cannot be opened or the command prints nothing. The caller treats
    // both as "not found".
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // A line longer than 255 characters arrives in several pieces, which the loop joins again.
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

class DialogPropertyTest : public ::testing::Test {
protected:
    void Open(const wxString& text, const wxString& title) {
        dialog = new CDialogProperty(text, title);
        dialog->Show();  // the same initialisation as a modal run
        Pump();
    }
    void TearDown() override {
        // Destroy is used instead of delete because a top-level window is deleted later, from the
        // event loop. The pumping afterwards lets that happen before the next test. The pointer is
        // null if a test never called Open.
        if (dialog) dialog->Destroy();
        Pump(50);
    }

    // One pixel is left free on each side, so a client area of 200 by 150 gives an edit of 198 by
    // 148 at (1, 1).
    void ExpectEditFillsClientArea() {
        const wxSize client = dialog->GetClientSize();
        const wxRect edit = dialog->GetEdit()->GetRect();
        EXPECT_EQ(edit.GetPosition(), wxPoint(1, 1));
        EXPECT_EQ(edit.GetSize(), wxSize(client.x - 2, client.y - 2));
    }

    CDialogProperty* dialog = nullptr;
};

TEST_F(DialogPropertyTest, ShowsTextAndTitleWithTheCaretAtTheStart) {
    const wxString text = wxString::FromUTF8("--360度円弧--\r\n00005 | G02 I5.\r\n00007 | G03 J5.\r\n");
    Open(text, "a.nc");
    wxTextCtrl* edit = dialog->GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "a.nc");
    EXPECT_TRUE(edit->IsMultiLine());
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_EQ(edit->GetId(), IDC_EDIT_PROPERTY);
    // The carriage returns must come back as well, so the text is compared with its original line
    // ends.
    EXPECT_EQ(edit->GetValue(), text);
    long from = -1, to = -1;
    edit->GetSelection(&from, &to);
    // Equal ends mean that nothing is selected. The insertion point is checked separately, to show
    // that the caret is at the start.
    EXPECT_EQ(from, to);
    EXPECT_EQ(edit->GetInsertionPoint(), 0);
    EXPECT_TRUE(edit->GetFont().IsFixedWidth());
    EXPECT_EQ(edit->GetFont().GetPointSize(), 9);
    EXPECT_EQ(edit->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog->HasFlag(wxFRAME_TOOL_WINDOW));
}

// The window the X server holds is a utility (tool) window, sized in its template's 9-point font.
TEST_F(DialogPropertyTest, OpensAsAToolWindowSizedInANinePointFont) {
    // The unusual title lets the search below find this window by name on a display that holds
    // others.
    Open("x", "kv-detail-window-probe.nc");
    const std::string ids = Output("xdotool search --name '^kv-detail-window-probe\\.nc$'");
    ASSERT_FALSE(ids.empty());
    const std::string type =
        Output("xprop -id " + ids.substr(0, ids.find('\n')) + " _NET_WM_WINDOW_TYPE");
    EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << type;
    EXPECT_EQ(dialog->GetFont().GetPointSize(), 9);
    EXPECT_EQ(dialog->GetClientSize(), NinePointDialogUnits(wxSize(150, 151)));
}

TEST_F(DialogPropertyTest, EmptyTextOpensAnEmptyField) {
    Open(wxString(), "b.nc");
    EXPECT_TRUE(dialog->GetEdit()->IsEmpty());
    EXPECT_EQ(dialog->GetTitle(), "b.nc");
}

TEST_F(DialogPropertyTest, FieldKeepsAOnePixelMarginWhenResized) {
    Open("x", "c.nc");
    ExpectEditFillsClientArea();
    // Grows the window first and shrinks it later, so the margin is checked in both directions as
    // well as at the opening size.
    dialog->SetSize(wxSize(520, 410));
    Pump();
    ExpectEditFillsClientArea();
    dialog->SetSize(wxSize(260, 200));
    Pump();
    ExpectEditFillsClientArea();
}

TEST_F(DialogPropertyTest, TabsStopEvery16DialogUnits) {
    Open("a\tb\nabcdefghijklmnopqrstuvw\tc", "d.nc");
    // Wide enough to keep the second line from wrapping, which would put its tab at the start of
    // another row.
    dialog->SetSize(wxSize(900, 400));
    Pump();
    wxTextCtrl* edit = dialog->GetEdit();
    const int step = NinePointDialogUnits(wxSize(16, 0)).x;
    ASSERT_GT(step, 0);
    EXPECT_EQ(dialog->GetTabStopWidth(), step);
    const wxPoint lineStart = edit->PositionToCoords(0);
    const wxPoint afterFirstTab = edit->PositionToCoords(2);
    // The second line starts at index 4, after "a", the tab, "b" and the line break. It has 23
    // letters and a tab, so index 28 is the "c" behind the tab.
    const wxPoint afterLongRun = edit->PositionToCoords(4 + 23 + 1);
    ASSERT_NE(afterFirstTab, wxDefaultPosition);
    const int first = afterFirstTab.x - lineStart.x;
    const int second = afterLongRun.x - lineStart.x;
    EXPECT_NEAR(first, step, 2);
    // The distance must be a multiple of the step, with up to two pixels of excess. Sixteen dialog
    // units are four average characters, so the 23 letters reach well past the first stop.
    EXPECT_NEAR(second % step, 0, 2) << "second stop at " << second << ", step " << step;
    EXPECT_GT(second, step);
}

}  // namespace
