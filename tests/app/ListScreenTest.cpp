// What the program's window shows, read from the screen of the virtual display: the file list's rows
// after a header click, a worker's redraw and a reset, the rows under a header drag, the toolbar at
// the end of a run, numbers and headers at the list's column widths, and selected rows.
//
// A capture of the list taken after a change is compared with one taken after the list has been
// unmapped and mapped again, which makes GTK draw every row afresh from the rows as they are.
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "platform/FileSystem.h"
#include "resources/resource.h"
#include "tests/app/ScreenCapture.h"
#include "tests/app/ViewTestApp.h"

namespace {

const std::wstring kSamples = kv::FromNativePath(KV_SOURCE_DIR "/samples/");
const wchar_t* const kSampleNames[] = {L"normal.nc",      L"tiny_feed.nc", L"high_z.nc",
                                       L"full_circles.nc", L"short_lines.nc", L"large_arcs.nc"};

// Runs the event loop (idle handling included) for about `ms` milliseconds.
void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using screen::Capture;

int DifferingPixels(const wxImage& a, const wxImage& b);

// The pixels of a rectangle of the screen once the program has drawn it: two captures some
// milliseconds apart agree.
wxImage Settled(const wxRect& screen) {
    wxImage last = Capture(screen);
    for (int i = 0; i < 100; ++i) {
        Pump(20);
        wxImage next = Capture(screen);
        if (DifferingPixels(last, next) == 0) return next;
        last = next;
    }
    return last;
}

// The number of pixels in which two captures of one size differ.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight() + 1;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    int count = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        if (std::memcmp(pa + 3 * i, pb + 3 * i, 3) != 0) ++count;
    }
    return count;
}

// Keeps a capture that a check found wrong, for the person who reads the failure.
std::string Keep(const wxImage& image, const std::string& name) {
    const std::string path = std::string(KV_BUILD_DIR) + "/list-screen-" + name + ".png";
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

class ListScreenTest : public testing::Test {
protected:
    void SetUp() override {
        kv::SetModalHandler([this](const kv::ModalRequest& request) {
            if (request.kind == kv::ModalRequest::MESSAGE && request.text == wxString(L"解析終了")) {
                ++endMessages;
            }
            return kv::ModalAnswer{};
        });
        CKavrelView& view = View();
        view.DeleteWorker();
        view.DeleteAllItemData();
        view.DeleteAllRows();
        view.m_sortColumn = -1;
        view.m_sortDirection = 0;
        for (ColumnEntry& column : view.m_columns) column.visible = 0;
        for (int t : {0, 1, 2, 3, 11, 19, 20, 21, 22, 23, 24}) view.m_columns[t].visible = 1;
        view.RebuildColumns();
        wxUIActionSimulator().MouseMove(AwayFromTheWindow());
        Pump(100);
    }
    void TearDown() override {
        View().DeleteWorker();
        Pump(20);
        kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });
    }

    static wxDataViewCtrl* List() { return View().GetListCtrl(); }
    static wxDataViewItem ItemOfRow(unsigned row) {
        return static_cast<wxDataViewVirtualListModel*>(List()->GetModel())->GetItem(row);
    }
    static void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&Frame());
        Frame().ProcessWindowEvent(event);
    }
    static CMainFrame& Frame() { return *kv::GetKavrelApp()->GetMainFrame(); }
    // A point of the display outside the program's window, where the pointer lights up nothing.
    static wxPoint AwayFromTheWindow() {
        const wxRect frame = Frame().GetScreenRect();
        return wxPoint(frame.GetRight() + 40, frame.GetBottom() + 40);
    }

    void AddSampleRows() {
        for (const wchar_t* name : kSampleNames) View().InsertFileItem(kSamples + name);
        Pump(50);
    }
    void Analyse() {
        const int before = endMessages;
        View().StartAnalysis();
        ASSERT_TRUE(PumpUntil([&] { return endMessages > before && !View().IsAnalysisRunning(); }));
    }

    // The top of the first row in the list's client area: the header's height.
    static int RowsTop() {
        wxDataViewCtrl* list = List();
        const wxRect first = list->GetItemRect(ItemOfRow(0));
        return first.y;
    }
    // The screen area of the list's rows, from the first row to the last one.
    static wxRect RowsOnScreen() {
        wxDataViewCtrl* list = List();
        const int count = View().GetRowCount();
        const wxRect last = list->GetItemRect(ItemOfRow(count - 1));
        const wxRect screen = list->GetScreenRect();
        const int top = RowsTop();
        return wxRect(screen.x, screen.y + top, screen.width, last.GetBottom() + 1 - top);
    }
    // The screen x and width of the list column with model column `column`, and the header's area.
    static wxRect ColumnOnScreen(int column, bool header) {
        wxDataViewCtrl* list = List();
        wxDataViewColumn* wanted = list->GetColumn(static_cast<unsigned>(column));
        const int position = list->GetColumnPosition(wanted);
        int x = 0;
        for (unsigned i = 0; i < list->GetColumnCount(); ++i) {
            wxDataViewColumn* other = list->GetColumn(i);
            if (list->GetColumnPosition(other) < position) x += other->GetWidth();
        }
        const wxRect screen = list->GetScreenRect();
        if (header) return wxRect(screen.x + x, screen.y, wanted->GetWidth(), RowsTop());
        const wxRect rows = RowsOnScreen();
        return wxRect(rows.x + x, rows.y, wanted->GetWidth(), rows.height);
    }

    // Unmaps and maps the list again: GTK then draws every visible row from the model.
    static void RepaintFully() {
        List()->Hide();
        Pump(100);
        List()->Show();
        Pump(200);
    }

    // The list's rows as they are on the screen now, compared with a full repaint of them.
    void ExpectRowsAsTheyAre(const std::string& name) {
        Pump(200);
        const wxImage shown = Settled(RowsOnScreen());
        RepaintFully();
        const wxImage truth = Settled(RowsOnScreen());
        const int differing = DifferingPixels(shown, truth);
        EXPECT_EQ(differing, 0) << "the list shows other rows than it holds: "
                                << Keep(shown, name + "-shown") << " against "
                                << Keep(truth, name + "-repainted");
    }

    void ClickHeader(int column) {
        wxUIActionSimulator mouse;
        const wxRect header = ColumnOnScreen(column, true);
        mouse.MouseMove(header.x + header.width / 2, header.y + header.height / 2);
        Pump(50);
        mouse.MouseClick();
        Pump(150);
        mouse.MouseMove(AwayFromTheWindow());
        Pump(50);
    }

    int endMessages = 0;
};

TEST_F(ListScreenTest, EveryHeaderClickShowsTheRowsInTheirNewOrder) {
    AddSampleRows();
    const wxImage unsorted = Settled(RowsOnScreen());

    // File name ascending, descending, then status, then file name again.
    for (int column : {1, 1, 2, 1}) {
        const int before = View().m_sortColumn;
        ClickHeader(column);
        EXPECT_EQ(View().m_sortColumn, column) << "after the click on column " << column;
        ExpectRowsAsTheyAre("click-" + std::to_string(column) + "-after-" + std::to_string(before));

    }
    EXPECT_GT(DifferingPixels(unsorted, Settled(RowsOnScreen())), 0) << "the clicks sorted nothing";
}

TEST_F(ListScreenTest, AWorkersRedrawShowsTheRowsAsAnalysed) {
    AddSampleRows();
    ExpectRowsAsTheyAre("waiting");
    const wxImage waiting = Settled(RowsOnScreen());
    Analyse();
    ExpectRowsAsTheyAre("analysed");
    EXPECT_GT(DifferingPixels(waiting, Settled(RowsOnScreen())), 0);
}

TEST_F(ListScreenTest, ResetRowsShowWaitingAgain) {
    AddSampleRows();
    Analyse();
    RepaintFully();

    // Two of the rows, through the row menu's command.
    View().SelectRow(1);
    View().SelectRow(3);
    wxCommandEvent resetSelected(wxEVT_MENU, ID_RESET_SELECTED);
    View().ProcessEvent(resetSelected);
    ExpectRowsAsTheyAre("reset-selected");

    // Every row, confirmed with OK.
    List()->UnselectAll();
    Analyse();
    RepaintFully();
    wxCommandEvent resetAll(wxEVT_MENU, ID_RESET_ALL);
    View().ProcessEvent(resetAll);
    ExpectRowsAsTheyAre("reset-all");
    for (int row = 0; row < View().GetRowCount(); ++row) {
        EXPECT_EQ(View().OnGetDispInfo(static_cast<unsigned>(row), 2), L"解析待ち");
    }
}

TEST_F(ListScreenTest, AHeaderDragMovesTheColumnAndLeavesTheRowsOrder) {
    AddSampleRows();
    std::vector<std::wstring> order;
    for (int row = 0; row < View().GetRowCount(); ++row) {
        order.push_back(View().OnGetDispInfo(static_cast<unsigned>(row), 1));
    }
    const wxRect header = ColumnOnScreen(1, true);
    const wxImage headerBefore = Settled(header);
    const wxImage names = Settled(ColumnOnScreen(1, false));

    // The file name header dragged to the right, in small steps as a hand moves.
    const int distance = ColumnOnScreen(2, true).width + ColumnOnScreen(3, true).width + 10;
    wxUIActionSimulator mouse;
    wxPoint at(header.x + header.width / 2, header.y + header.height / 2);
    mouse.MouseMove(at);
    Pump(50);
    mouse.MouseDown();
    Pump(50);
    for (int step = 0; step < distance; step += 10) {
        at.x += 10;
        mouse.MouseMove(at);
        Pump(15);
    }
    Pump(50);
    mouse.MouseUp();
    Pump(200);
    mouse.MouseMove(AwayFromTheWindow());
    Pump(100);

    ASSERT_GT(DifferingPixels(headerBefore, Settled(header)), 0) << "the header did not move";
    EXPECT_EQ(View().m_sortColumn, -1) << "a drag counts as no click";
    std::vector<std::wstring> after;
    for (int row = 0; row < View().GetRowCount(); ++row) {
        after.push_back(View().OnGetDispInfo(static_cast<unsigned>(row), 1));
    }
    EXPECT_EQ(after, order);
    ExpectRowsAsTheyAre("after-drag");

    // The file names, in the order they had, stand somewhere in the rows now.
    const wxImage rows = Settled(RowsOnScreen());
    bool found = false;
    for (int x = 0; x + names.GetWidth() <= rows.GetWidth() && !found; ++x) {
        found = DifferingPixels(names, rows.GetSubImage(wxRect(x, 0, names.GetWidth(),
                                                              names.GetHeight()))) == 0;
    }
    EXPECT_TRUE(found) << "the file names show in another order: " << Keep(names, "drag-before")
                       << " against " << Keep(rows, "drag-after");
    View().RebuildColumns();
}

// The toolbar as it shows when no analysis runs, and when one runs.
class ToolbarScreenTest : public ListScreenTest {
protected:
    static wxImage ToolBarShown() { return Capture(Frame().GetToolBar()->GetScreenRect()); }
    static wxImage ToolBarSettled() { return Settled(Frame().GetToolBar()->GetScreenRect()); }

    // Lets the program run without any event of its own for `ms` milliseconds, as a window that
    // nobody touches does, and captures the toolbar at the end.
    static wxImage ToolBarAfterQuietWait(int ms) {
        wxImage shown;
        wxEventLoop loop;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shown = ToolBarShown();
            loop.Exit();
        });
        timer.SetOwner(&timer);
        timer.StartOnce(ms);
        loop.Run();
        return shown;
    }
};

TEST_F(ToolbarScreenTest, StartAndPauseFollowTheEndOfARunAtOnce) {
    // A long file keeps the run going while the toolbar is looked at.
    std::string text = "G90 G01 F1000\n";
    for (int i = 0; i < 200000; ++i) text += "X" + std::to_string(i % 100) + " Y1.5\n";
    kvtest::TempFolder folder;
    const std::wstring path = folder.Write(L"long.nc", text);
    for (int i = 0; i < 10; ++i) View().InsertFileItem(path);
    AddSampleRows();
    const wxImage idle = ToolBarSettled();

    Command(ID_ANALYZE_START);
    const wxImage running = ToolBarSettled();
    ASSERT_GT(DifferingPixels(idle, running), 0) << "a run shows no other buttons";

    // The toolkit updates the buttons when it is idle after some event; after the end of a run
    // none need come. Its own updates are left out from here on, as if the last one had come
    // just before the run ended.
    struct IdleUpdatesOff {
        IdleUpdatesOff() { wxUpdateUIEvent::SetUpdateInterval(-1); }
        ~IdleUpdatesOff() { wxUpdateUIEvent::SetUpdateInterval(0); }
    } idleUpdatesOff;
    ASSERT_TRUE(PumpUntil([&] { return endMessages > 0; }));
    ASSERT_TRUE(PumpUntil([] { return !View().IsAnalysisRunning(); }));
    const wxImage ended = ToolBarAfterQuietWait(400);
    EXPECT_EQ(DifferingPixels(idle, ended), 0)
        << "the buttons keep their running states: " << Keep(ended, "toolbar-ended");

    // A start over rows that wait again, and a pause.
    Command(ID_RESET_ALL);
    Command(ID_ANALYZE_START);
    EXPECT_EQ(DifferingPixels(running, ToolBarAfterQuietWait(100)), 0) << "after the start";
    Command(ID_ANALYZE_PAUSE);
    EXPECT_EQ(DifferingPixels(idle, ToolBarAfterQuietWait(100)), 0) << "after the pause";
    // A start on an empty list, which ends at once without a message.
    View().DeleteAllItemData();
    View().DeleteAllRows();
    Command(ID_ANALYZE_START);
    EXPECT_EQ(DifferingPixels(idle, ToolBarAfterQuietWait(400)), 0) << "after an empty run";
}

// Numbers and the default headers at the list's own widths show as they do in a column wide
// enough for anything: whole, neither cut nor shortened.
TEST_F(ListScreenTest, NumbersAndHeadersShowWhole) {
    AddSampleRows();
    Analyse();
    AnalyzeItem* wide = View().GetRowItem(0);
    ASSERT_TRUE(wide);
    wide->timeByMode = {100000.0f, 0.0f, 0.0f, 0.0f};     // "27:46:40"
    wide->lengthByMode = {2590.0f, 0.0f, 0.0f, 0.0f};     // "2590.0000"
    wide->minXByMode = {-355.8053f, 0.0f, 0.0f, 0.0f};    // "-355.8053"
    wide->maxXByMode = {355.8053f, 0.0f, 0.0f, 0.0f};     // " 355.8053"
    wide->minZByMode = {-1234.5678f, 0.0f, 0.0f, 0.0f};   // "-1234.5678"
    View().RefreshRows();
    RepaintFully();

    // Each column shown alone but for the table's last one, which takes the rest of the list, so
    // that it stays inside the window when it widens: the status column's header (left-aligned)
    // and the figure columns' headers and cells (right-aligned).
    constexpr int kEdge = 3;  // the rules between the cells are left out
    const std::vector<ColumnEntry> shown = View().m_columns;
    for (int t : {2, 3, 11, 19, 20, 21, 22, 23, 24}) {
        const bool right = t >= 3;
        for (ColumnEntry& column : View().m_columns) column.visible = 0;
        View().m_columns[static_cast<size_t>(t)].visible = 1;
        View().m_columns[FIXED_COLUMN_COUNT - 1].visible = 1;
        View().RebuildColumns();
        RepaintFully();
        std::vector<wxRect> areas = {ColumnOnScreen(0, true)};
        if (right) areas.push_back(ColumnOnScreen(0, false));
        std::vector<wxImage> narrow;
        for (const wxRect& area : areas) narrow.push_back(Settled(area));

        List()->GetColumn(0)->SetWidth(areas[0].width + 200);
        RepaintFully();
        for (size_t i = 0; i < areas.size(); ++i) {
            wxRect same = areas[i];
            if (right) same.x += 200;
            same.x += kEdge;
            same.width -= 2 * kEdge;
            const wxRect inner(kEdge, 0, areas[i].width - 2 * kEdge, areas[i].height);
            const wxImage whole = Settled(same);
            const wxImage cut = narrow[i].GetSubImage(inner);
            const std::string name = std::to_string(t) + (i == 0 ? "-header" : "-cells");
            EXPECT_EQ(DifferingPixels(cut, whole), 0)
                << "column " << t << (i == 0 ? " header" : " cells") << " does not show whole: "
                << Keep(cut, "cut-" + name) << " against " << Keep(whole, "whole-" + name);
        }
    }
    View().m_columns = shown;
    View().RebuildColumns();
    // A text that still does not fit ends in an ellipsis.
    EXPECT_EQ(List()->GetColumn(0)->GetRenderer()->GetEllipsizeMode(), wxELLIPSIZE_END);
}

// A selected row shows the list's selection across every column, the coloured ones included;
// also right after a sort has moved the selection with its rows.
TEST_F(ListScreenTest, SelectedRowsAreHighlightedAcrossEveryColumn) {
    AddSampleRows();
    Analyse();
    List()->SetFocus();
    View().SelectRow(1);
    View().SelectRow(4);
    auto expectHighlighted = [&](const std::string& when) {
        Pump(200);
        for (int row : View().GetSelectedRows()) {
            const wxRect rect = List()->GetItemRect(ItemOfRow(static_cast<unsigned>(row)));
            const wxRect screen = List()->GetScreenRect();
            // The row's top line below the rule holds no text: it shows the row's background.
            const wxImage line =
                Settled(wxRect(screen.x, screen.y + rect.y + 2, screen.width, 1));
            const wxColour selection(line.GetRed(4, 0), line.GetGreen(4, 0), line.GetBlue(4, 0));
            for (int column = 0; column < static_cast<int>(List()->GetColumnCount()); ++column) {
                const wxRect cell = ColumnOnScreen(column, false);
                const int x = cell.x - screen.x + cell.width / 2;
                if (x >= line.GetWidth()) continue;
                const wxColour shown(line.GetRed(x, 0), line.GetGreen(x, 0), line.GetBlue(x, 0));
                EXPECT_EQ(shown, selection) << when << ": row " << row << " column " << column
                                            << " is not highlighted: " << Keep(line, "selection");
            }
        }
    };
    expectHighlighted("selected");
    ClickHeader(1);
    expectHighlighted("after a sort");
    // The window active, with the pointer on its status bar.
    const wxRect status = Frame().GetStatusBar()->GetScreenRect();
    wxUIActionSimulator().MouseMove(status.x + status.width / 2, status.y + status.height / 2);
    Pump(100);
    expectHighlighted("active");
    wxCommandEvent reset(wxEVT_MENU, ID_RESET_SELECTED);
    View().ProcessEvent(reset);
    expectHighlighted("reset");
    Analyse();
    expectHighlighted("analysed again");
    wxUIActionSimulator().MouseMove(AwayFromTheWindow());
}

}  // namespace
