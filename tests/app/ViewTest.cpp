// The list view on real windows: the settings file of a first run and its read rules, the columns,
// cells, sorting and colours as the list shows them, and the start and pause of the analysis.
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "app/DialogOption.h"
#include "app/KavrelDoc.h"
#include "app/KavrelView.h"
#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "resources/resource.h"
#include "tests/support/TempFolder.h"

namespace {

uint32_t FloatBitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}


const std::wstring kPluginFolder = kv::FromNativePath(KV_BUILD_DIR "/plugins");

// Runs the event loop until done() holds or the time is up; true when it holds.
template <class Done>
bool PumpUntil(Done done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The program's window as start-up makes it: the frame, the document and the view inside it, with
// the settings file and the plug-in folder of the test.
class ViewWindowTest : public testing::Test {
protected:
    void SetUp() override {
        m_settings = m_folder.Path(L"Kavrel.ini");
        CKavrelView::SetStartupPaths(m_settings, kPluginFolder);
    }
    void TearDown() override {
        Close();
        kv::SetModalHandler(nullptr);
        CKavrelView::SetStartupPaths(L"", L"");
    }

    CKavrelView* Open() {
        m_manager = new wxDocManager(0, false);
        new wxDocTemplate(m_manager, "Kavrel", "*.*", "", "", "Kavrel.Document", "Kavrel.Document",
                          CLASSINFO(CKavrelDoc), CLASSINFO(CKavrelView));
        m_frame = new CMainFrame();
        if (!m_frame->Create(m_manager)) return nullptr;
        wxTheApp->SetTopWindow(m_frame);
        if (!m_manager->CreateDocument(wxString(), wxDOC_NEW)) return nullptr;
        m_frame->Show(true);
        m_view = wxDynamicCast(m_manager->GetCurrentView(), CKavrelView);
        return m_view;
    }

    // Closes the document (the view saves the settings and stops the worker) and the frame.
    void Close() {
        if (m_manager) {
            m_manager->CloseDocuments(true);
            delete m_manager;
            m_manager = nullptr;
        }
        if (m_frame) {
            m_frame->Destroy();
            m_frame = nullptr;
            wxTheApp->SetTopWindow(nullptr);
            wxTheApp->ProcessIdle();
        }
        m_view = nullptr;
    }

    std::vector<std::wstring> ListTitles() const {
        std::vector<std::wstring> titles;
        for (int i = 0; i < m_view->GetListColumnCount(); ++i) {
            titles.push_back(m_view->GetListColumnTitle(i));
        }
        return titles;
    }

    // Appends a waiting row for the file (folder and name split as a new row splits them).
    int AddRow(const std::wstring& path) {
        const kv::PathParts parts = kv::SplitPath(path);
        std::wstring folder = parts.dir;
        if (!folder.empty()) folder.pop_back();
        return m_view->AppendRow(new AnalyzeItem(folder, parts.fname + parts.ext,
                                                 static_cast<int>(m_view->m_pluginEntries.size())));
    }

    kvtest::TempFolder m_folder;
    std::wstring m_settings;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
    CKavrelView* m_view = nullptr;
};

// --- Settings -----------------------------------------------------------------------------------

TEST_F(ViewWindowTest, FirstRunShowsTheDefaultColumnsAndWritesEveryKey) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(m_view->m_pluginEntries.size(), 5u) << "the five plug-ins are built beside the tests";
    const std::vector<PluginEntry> plugins = m_view->m_pluginEntries;

    std::vector<std::wstring> expectedTitles = {
        L"フォルダ名", L"ファイル名", L"ステータス", L"ﾄｰﾀﾙ[秒]", L"ﾄｰﾀﾙ[mm]", L"ﾄｰﾀﾙ[x]",
        L"ﾄｰﾀﾙ[X]",    L"ﾄｰﾀﾙ[y]",    L"ﾄｰﾀﾙ[Y]",    L"ﾄｰﾀﾙ[z]",   L"ﾄｰﾀﾙ[Z]"};
    for (const PluginEntry& plugin : plugins) expectedTitles.push_back(plugin.checkName);
    EXPECT_EQ(ListTitles(), expectedTitles);

    const std::wstring programFolder = kv::SplitPath(kv::GetModulePath()).dir;
    EXPECT_EQ(m_view->InitialDir, programFolder);
    Close();

    std::wstring expected = L"[Settings]\n";
    expected += L"InitialDir=" + programFolder + L"\n";
    expected += L"TreatSubFolder=1\nOpenFileTool=\n";
    expected += L"MachiningStartPoint[0]=0.000000\nMachiningStartPoint[1]=0.000000\n";
    expected += L"MachiningStartPoint[2]=200.000000\nRapidFeedrate=16000.000000\n";
    expected += L"LeastInputIncrement=0.001000\nSpeedBound[0]=100.000000\n";
    expected += L"SpeedBound[1]=10000.000000\nTimeFormat=0\nNcFileFilter=*.nc;*.ncd\n";
    expected += L"AnyExtNcFile=0\n";
    int referenceKeys = 0;
    for (const PluginEntry& plugin : plugins) {
        if (plugin.referenceName.empty()) continue;
        ++referenceKeys;
        wchar_t value[64];
        swprintf(value, 64, L"%f", plugin.referenceValue);
        expected += plugin.checkName + L"_" + plugin.referenceName + L"=" + value + L"\n";
    }
    EXPECT_EQ(referenceKeys, 4);
    for (const ColumnEntry& column : kv::BuildColumnTable(plugins)) {
        expected += L"表示列_" + column.title + L"=" + std::to_wstring(column.visible) + L"\n";
    }
    std::string text = kvtest::ReadFileBytes(m_settings);
    // The line ends are the INI layer's; compare the lines.
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    EXPECT_EQ(lf, kv::WideToAnsi(expected));
    EXPECT_NE(lf.find("微小長さ直線_微小長さ=0.001000\n"), std::string::npos);
    EXPECT_NE(lf.find("過大角度円弧_過大角度[deg]=359.000000\n"), std::string::npos);
    EXPECT_EQ(lf.find("360度円弧_"), std::string::npos);
}

// Numbers in the settings file are decimal only: an infinity typed in another form than the one
// the file is given, a NaN or a hexadecimal form reads as 0 (no number, or the 0 in front of the
// "x"), while a decimal number too large for a float still becomes an infinity.
TEST_F(ViewWindowTest, SettingsNumbersAreDecimalOnly) {
    m_folder.Write(L"Kavrel.ini",
                   "[Settings]\n"
                   "MachiningStartPoint[0]=INF\n"
                   "MachiningStartPoint[1]=-nan\n"
                   "MachiningStartPoint[2]=1e39\n"
                   "RapidFeedrate=nan\n"
                   "LeastInputIncrement=0x10\n"
                   "SpeedBound[0]= Infinity\n"
                   "最大Z違反_最大Z=NAN(1)\n");
    ASSERT_TRUE(Open());
    EXPECT_EQ(FloatBitsOf(m_view->MachiningStartPoint.x), FloatBitsOf(0.0f));
    EXPECT_EQ(FloatBitsOf(m_view->MachiningStartPoint.y), FloatBitsOf(0.0f));
    EXPECT_EQ(m_view->MachiningStartPoint.z, std::numeric_limits<float>::infinity());
    EXPECT_EQ(FloatBitsOf(m_view->RapidFeedrate), FloatBitsOf(0.0f));
    EXPECT_EQ(FloatBitsOf(m_view->LeastInputIncrement), FloatBitsOf(0.0f));
    EXPECT_EQ(FloatBitsOf(m_view->SpeedBound[0]), FloatBitsOf(0.0f));
    bool found = false;
    for (const PluginEntry& plugin : m_view->m_pluginEntries) {
        if (plugin.checkName != L"最大Z違反") continue;
        found = true;
        EXPECT_EQ(plugin.referenceValue, 0.0);
        EXPECT_FALSE(std::signbit(plugin.referenceValue));
    }
    EXPECT_TRUE(found);
}

// Values beyond the range, stored as infinities, come back as infinities at every later start and
// through the options dialog: what the settings file and the fields are given reads back.
TEST_F(ViewWindowTest, InfiniteSettingsKeepThroughStartsAndTheOptions) {
    m_folder.Write(L"Kavrel.ini",
                   "[Settings]\n"
                   "RapidFeedrate=1e39\n"
                   "MachiningStartPoint[0]=-1e39\n"
                   "最大Z違反_最大Z=1e400\n");
    const float inf = std::numeric_limits<float>::infinity();
    const auto maxZ = [this]() {
        for (const PluginEntry& plugin : m_view->m_pluginEntries)
            if (plugin.checkName == L"最大Z違反") return plugin.referenceValue;
        ADD_FAILURE() << "no 最大Z違反 plug-in";
        return 0.0;
    };
    for (int start = 1; start <= 2; ++start) {
        ASSERT_TRUE(Open());
        EXPECT_EQ(m_view->RapidFeedrate, inf) << start;
        EXPECT_EQ(m_view->MachiningStartPoint.x, -inf) << start;
        EXPECT_EQ(maxZ(), HUGE_VAL) << start;
        Close();
        const std::string text = kvtest::ReadFileBytes(m_settings);
        EXPECT_NE(text.find("RapidFeedrate=inf"), std::string::npos) << start;
        EXPECT_NE(text.find("MachiningStartPoint[0]=-inf"), std::string::npos) << start;
    }

    ASSERT_TRUE(Open());
    std::vector<wxString> messages;
    bool changed = true;
    kv::SetModalHandler([&](const kv::ModalRequest& request) {
        auto* dialog = dynamic_cast<CDialogOption*>(request.dialog);
        if (!dialog) {
            messages.push_back(request.text);
            return kv::ModalAnswer{};
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        changed = dialog->m_bAnalysisSettingsChanged;
        return kv::ModalAnswer{wxID_OK, {}};
    });
    wxCommandEvent options(wxEVT_MENU, ID_OPTIONS);
    m_view->ProcessEvent(options);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(changed);
    EXPECT_EQ(m_view->RapidFeedrate, inf);
    EXPECT_EQ(m_view->MachiningStartPoint.x, -inf);
    EXPECT_EQ(maxZ(), HUGE_VAL);
}

TEST_F(ViewWindowTest, SettingsReadRules) {
    m_folder.Write(L"Kavrel.ini",
                   "[Settings]\n"
                   "InitialDir=\n"
                   "TreatSubFolder=0\n"
                   "OpenFileTool=/usr/bin/gedit\n"
                   "MachiningStartPoint[1]=-1e39\n"
                   "MachiningStartPoint[2]=  50.5mm\n"
                   "RapidFeedrate=abc\n"
                   "LeastInputIncrement=\n"
                   "SpeedBound[0]=0.0000001\n"
                   "TimeFormat=5\n"
                   "NcFileFilter=*.NC;*.TAP nc\n"
                   "最大Z違反_最大Z=55.5\n"
                   "表示列_フォルダ名=0\n"
                   "表示列_G01[z]=2\n"
                   "表示列_G01[Z]=0\n"
                   "表示列_最大Z違反=0\n");
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_view->InitialDir, L"");
    EXPECT_EQ(m_view->TreatSubFolder, 0);
    EXPECT_EQ(m_view->OpenFileTool, L"/usr/bin/gedit");
    EXPECT_EQ(m_view->MachiningStartPoint.x, 0.0f);
    EXPECT_EQ(m_view->MachiningStartPoint.y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_view->MachiningStartPoint.z, 50.5f);
    EXPECT_EQ(m_view->RapidFeedrate, 0.0f);
    EXPECT_EQ(m_view->LeastInputIncrement, 0.001f);
    EXPECT_EQ(m_view->SpeedBound[0], 0.0000001f);
    EXPECT_EQ(m_view->SpeedBound[1], 10000.0f);
    EXPECT_EQ(m_view->TimeFormat, 5);
    EXPECT_EQ(m_view->m_extensions, (std::vector<std::wstring>{L".NC", L".TAP", L"nc"}));
    for (const PluginEntry& plugin : m_view->m_pluginEntries) {
        if (plugin.checkName == L"最大Z違反") {
            EXPECT_EQ(plugin.referenceValue, 55.5);
        } else if (plugin.checkName == L"微小送り速度") {
            EXPECT_EQ(plugin.referenceValue, 1.0);
        }
    }
    EXPECT_EQ(m_view->m_columns[0].visible, 0);
    EXPECT_EQ(m_view->m_columns[35].visible, 2);
    const std::vector<std::wstring> titles = ListTitles();
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], L"ファイル名");
    EXPECT_EQ(titles[3], L"ﾄｰﾀﾙ[mm]");
    EXPECT_EQ(titles[10], L"G01[z]");
    EXPECT_EQ(titles.size(), 15u);

    // Values are written back with six decimals; an empty extension list is saved empty and the
    // next load keeps the defaults.
    m_view->LeastInputIncrement = 0.0000004f;
    m_view->m_extensions.clear();
    Close();
    const std::string text = kvtest::ReadFileBytes(m_settings);
    EXPECT_NE(text.find("LeastInputIncrement=0.000000"), std::string::npos);
    EXPECT_NE(text.find("NcFileFilter=\n"), std::string::npos);
    EXPECT_NE(text.find("SpeedBound[0]=0.000000"), std::string::npos);
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_view->LeastInputIncrement, 0.0f);
    EXPECT_EQ(m_view->m_extensions, (std::vector<std::wstring>{L".nc", L".ncd"}));
}

// --- Columns, cells, sorting, colours -----------------------------------------------------------

TEST_F(ViewWindowTest, FormatAndWidthFollowTheTableIndex) {
    ASSERT_TRUE(Open());
    m_view->m_columns[0].visible = 0;
    m_view->m_columns[1].visible = 0;
    m_view->m_columns[5].visible = 1;
    m_view->RebuildColumns();
    wxDataViewCtrl* list = m_view->GetListCtrl();
    for (int i = 0; i < 50; ++i) PumpUntil([] { return true; });
    wxTheApp->Yield(true);
    ASSERT_GE(list->GetColumnCount(), 3u);
    EXPECT_EQ(list->GetColumn(0)->GetTitle(), wxString(L"ステータス"));
    EXPECT_EQ(list->GetColumn(0)->GetAlignment(), wxALIGN_LEFT);
    EXPECT_EQ(list->GetColumn(1)->GetAlignment(), wxALIGN_RIGHT);
    EXPECT_EQ(list->GetColumn(2)->GetTitle(), wxString(L"G01[秒]"));
    const unsigned last = list->GetColumnCount() - 1;

    // The widths of status, figure and plug-in columns are 60, 65 and 80 pixels for a text 12
    // pixels high and grow with the list's text: half as much again at 18 pixels (97.5 rounds
    // up), twice at 24.
    const wxFont listFont = list->GetFont();
    struct Widths {
        int textHeight, status, figure, plugin;
    };
    const Widths kWidths[] = {{12, 60, 65, 80}, {18, 90, 98, 120}, {24, 120, 130, 160}};
    for (const Widths& w : kWidths) {
        SCOPED_TRACE(w.textHeight);
        // The pixel size of a font is not its text height: the sizes around it are tried.
        bool reached = false;
        for (int pixels = w.textHeight - 3; pixels <= w.textHeight + 3 && !reached; ++pixels) {
            wxFont font = listFont;
            font.SetPixelSize(wxSize(0, pixels));
            list->SetFont(font);
            reached = list->GetCharHeight() == w.textHeight;
        }
        ASSERT_TRUE(reached) << "no font size gives a text of this height";
        m_view->RebuildColumns();
        for (int i = 0; i < 50; ++i) PumpUntil([] { return true; });
        wxTheApp->Yield(true);
        EXPECT_EQ(list->GetColumn(0)->GetWidth(), w.status);
        EXPECT_EQ(list->GetColumn(1)->GetWidth(), w.figure);
        EXPECT_EQ(list->GetColumn(last)->GetWidth(), w.plugin);
    }
    list->SetFont(listFont);
    m_view->RebuildColumns();

    // With no column shown the rows and their records stay.
    AddRow(L"/data/a.nc");
    for (ColumnEntry& column : m_view->m_columns) column.visible = 0;
    m_view->RebuildColumns();
    EXPECT_EQ(list->GetColumnCount(), 0u);
    EXPECT_EQ(m_view->GetRowCount(), 1);
    EXPECT_EQ(m_view->VisibleToColumnIndex(0), -1);
    EXPECT_EQ(m_view->OnGetDispInfo(0, 0), L"");
}

TEST_F(ViewWindowTest, CellsAreAskedByListColumn) {
    ASSERT_TRUE(Open());
    AddRow(L"/data/nc/a.nc");
    AnalyzeItem* item = m_view->GetRowItem(0);
    ASSERT_TRUE(item);
    item->timeByMode[0] = 3725.9f;
    item->lengthByMode[1] = 12.34567f;
    item->hits[0] = {1, 2};
    EXPECT_EQ(m_view->OnGetDispInfo(0, 0), L"/data/nc");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 1), L"a.nc");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 3), L"01:02:05");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 4), L"  12.3457");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 11), L"2");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 16), L"");
    EXPECT_EQ(m_view->OnGetDispInfo(0, 0, 5), L"/dat");
    m_view->TimeFormat = 1;
    EXPECT_EQ(m_view->OnGetDispInfo(0, 3), L"3725");

    wxDataViewItemAttr attr;
    ASSERT_TRUE(m_view->OnCustomDraw(0, 2, attr));
    EXPECT_EQ(attr.GetBackgroundColour(), wxColour(255, 255, 204));
    EXPECT_EQ(attr.GetColour(), wxColour(255, 0, 0));
    ASSERT_TRUE(m_view->OnCustomDraw(0, 11, attr));
    EXPECT_EQ(attr.GetBackgroundColour(), wxColour(204, 255, 255));
    EXPECT_EQ(attr.GetColour(), wxColour(255, 0, 0));
    ASSERT_TRUE(m_view->OnCustomDraw(0, 12, attr));
    EXPECT_EQ(attr.GetColour(), wxColour(0, 0, 255));
    ASSERT_TRUE(m_view->OnCustomDraw(0, 4, attr));
    EXPECT_EQ(attr.GetBackgroundColour(), wxColour(204, 255, 153));
}

// The text that the list hands to its renderer for a time that is no number or too large for a
// whole count of seconds.
TEST_F(ViewWindowTest, BrokenTimeShowsTheTruncatingConversion) {
    ASSERT_TRUE(Open());
    AddRow(L"/data/nc/a.nc");
    m_view->GetRowItem(0)->timeByMode[0] = std::numeric_limits<float>::infinity();
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(m_view->GetListCtrl()->GetModel());
    ASSERT_TRUE(model);
    wxVariant value;
    model->GetValueByRow(value, 0, 3);
    EXPECT_EQ(value.GetString(), wxString(L"596523:14:08"));
    m_view->GetRowItem(0)->timeByMode[0] = std::numeric_limits<float>::quiet_NaN();
    m_view->TimeFormat = 1;
    model->GetValueByRow(value, 0, 3);
    EXPECT_EQ(value.GetString(), wxString(L"-2147483648"));
    m_view->GetRowItem(0)->timeByMode[0] = 6e9f;
    m_view->TimeFormat = 0;
    model->GetValueByRow(value, 0, 3);
    EXPECT_EQ(value.GetString(), wxString(L"596523:14:08"));
}

TEST_F(ViewWindowTest, HeaderClicksToggleTheDirectionAndRowsKeepTheirSelection) {
    ASSERT_TRUE(Open());
    const wchar_t* names[] = {L"c.nc", L"A.nc", L"b.nc"};
    for (const wchar_t* name : names) AddRow(std::wstring(L"/d/") + name);
    m_view->GetRowItem(0)->timeByMode[0] = 5.0f;
    m_view->GetRowItem(1)->timeByMode[0] = 1.0f;
    m_view->GetRowItem(2)->timeByMode[0] = 3.0f;
    m_view->SelectRow(0);  // c.nc

    auto order = [&] {
        std::wstring text;
        for (int row = 0; row < m_view->GetRowCount(); ++row) text += m_view->OnGetDispInfo(row, 1);
        return text;
    };
    m_view->SortByListColumn(1);
    EXPECT_EQ(order(), L"A.ncb.ncc.nc");
    EXPECT_EQ(m_view->GetSelectedRows(), std::vector<int>{2});
    m_view->SortByListColumn(1);
    EXPECT_EQ(order(), L"c.ncb.ncA.nc");
    m_view->SortByListColumn(1);
    EXPECT_EQ(order(), L"A.ncb.ncc.nc");
    m_view->SortByListColumn(3);  // another column: ascending
    EXPECT_EQ(order(), L"A.ncb.ncc.nc");
    m_view->SortByListColumn(1);  // back to the first: ascending again
    EXPECT_EQ(m_view->m_sortDirection, 0);
    EXPECT_EQ(m_view->m_sortColumn, 1);

    // Rows added after a sort come below the sorted rows.
    m_view->SortByListColumn(1);
    AddRow(L"/d/0.nc");
    EXPECT_EQ(order(), L"c.ncb.ncA.nc0.nc");
}

TEST_F(ViewWindowTest, AHeaderClickOnTheListReachesTheViewWithItsListColumn) {
    ASSERT_TRUE(Open());
    for (const wchar_t* name : {L"c.nc", L"a.nc", L"b.nc"}) AddRow(std::wstring(L"/d/") + name);
    wxDataViewCtrl* list = m_view->GetListCtrl();
    // The list reports the press; with no button held down it counts as a click at once.
    wxDataViewEvent click(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, list, list->GetColumn(1));
    list->ProcessWindowEvent(click);
    ASSERT_TRUE(PumpUntil([&] { return m_view->m_sortColumn == 1; }, 2000));
    EXPECT_EQ(m_view->m_sortDirection, 0);
    std::wstring order;
    for (int row = 0; row < m_view->GetRowCount(); ++row) order += m_view->OnGetDispInfo(row, 1);
    EXPECT_EQ(order, L"a.ncb.ncc.nc");
}

// --- Start and pause ----------------------------------------------------------------------------

class AnalysisStateTest : public ViewWindowTest {
protected:
    // Whether the start and pause commands are enabled in the menu and on the toolbar, after the
    // update that the program makes when it is idle.
    struct States { bool menuStart, menuPause, toolStart, toolPause; };
    States Read() {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxMenuBar* menuBar = m_frame->GetMenuBar();
        wxMenuItem* start = menuBar->FindItem(ID_ANALYZE_START);
        wxMenuItem* pause = menuBar->FindItem(ID_ANALYZE_PAUSE);
        // The menu is updated when it opens.
        wxMenu* menu = start->GetMenu();
        menu->UpdateUI(m_frame);
        wxToolBar* toolBar = m_frame->GetToolBar();
        return {start->IsEnabled(), pause->IsEnabled(), toolBar->GetToolEnabled(ID_ANALYZE_START),
                toolBar->GetToolEnabled(ID_ANALYZE_PAUSE)};
    }
    static void ExpectIdle(const States& s) {
        EXPECT_TRUE(s.menuStart);
        EXPECT_FALSE(s.menuPause);
        EXPECT_TRUE(s.toolStart);
        EXPECT_FALSE(s.toolPause);
    }
    static void ExpectRunning(const States& s) {
        EXPECT_FALSE(s.menuStart);
        EXPECT_TRUE(s.menuPause);
        EXPECT_FALSE(s.toolStart);
        EXPECT_TRUE(s.toolPause);
    }
    int CountStatus(const wchar_t* status) {
        int count = 0;
        for (int row = 0; row < m_view->GetRowCount(); ++row) {
            if (m_view->OnGetDispInfo(row, 2) == status) ++count;
        }
        return count;
    }
};

TEST_F(AnalysisStateTest, StartIsDisabledWhileTheRunAndItsEndMessageLast) {
    ASSERT_TRUE(Open());
    for (const wchar_t* name : {L"05_planes.nc", L"09_full_circles.nc", L"missing.nc"}) {
        AddRow(kv::FromNativePath(KV_SOURCE_DIR "/tests/golden/") + name);
    }
    ExpectIdle(Read());

    int messages = 0;
    States during{};
    kv::SetModalHandler([&](const kv::ModalRequest& request) {
        if (request.kind == kv::ModalRequest::MESSAGE && request.text == wxString(L"解析終了")) {
            ++messages;
            during = Read();
        }
        return kv::ModalAnswer{};
    });
    m_view->StartAnalysis();
    EXPECT_TRUE(m_view->IsAnalysisRunning());
    ExpectRunning(Read());
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }));
    EXPECT_EQ(messages, 1);
    ExpectRunning(during);  // the end message was open: still running
    ExpectIdle(Read());
    EXPECT_EQ(CountStatus(L"解析済み"), 2);
    EXPECT_EQ(CountStatus(L"ファイルなし"), 1);

    // A start with no waiting row passes every row and shows the message again.
    m_view->StartAnalysis();
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }));
    EXPECT_EQ(messages, 2);
}

TEST_F(AnalysisStateTest, PauseStopsAndALaterStartAnalysesTheRowsThatWait) {
    // A long file keeps the worker busy long enough to be paused.
    std::string text = "G90 G01 F1000\n";
    for (int i = 0; i < 200000; ++i) text += "X" + std::to_string(i % 100) + " Y1.5\n";
    const std::wstring big = m_folder.Write(L"big.nc", text);
    ASSERT_TRUE(Open());
    for (int i = 0; i < 20; ++i) AddRow(big);
    kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });

    m_view->StartAnalysis();
    ExpectRunning(Read());
    wxCommandEvent pause(wxEVT_MENU, ID_ANALYZE_PAUSE);
    m_view->ProcessEvent(pause);
    EXPECT_FALSE(m_view->IsAnalysisRunning());
    EXPECT_EQ(m_view->m_pWorker, nullptr);
    ExpectIdle(Read());
    const int waiting = CountStatus(L"解析待ち");
    EXPECT_GT(waiting, 0);

    wxCommandEvent start(wxEVT_MENU, ID_ANALYZE_START);
    m_view->ProcessEvent(start);
    EXPECT_TRUE(m_view->IsAnalysisRunning());
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }, 60000));
    EXPECT_EQ(CountStatus(L"解析済み"), 20);
}

TEST_F(AnalysisStateTest, AnEmptyListEndsAtOnceWithoutAMessage) {
    ASSERT_TRUE(Open());
    int messages = 0;
    kv::SetModalHandler([&](const kv::ModalRequest&) {
        ++messages;
        return kv::ModalAnswer{};
    });
    m_view->StartAnalysis();
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }));
    for (int i = 0; i < 20; ++i) PumpUntil([] { return true; });
    EXPECT_EQ(messages, 0);
}

TEST_F(AnalysisStateTest, SortingDuringARunKeepsEveryRow) {
    ASSERT_TRUE(Open());
    for (int i = 0; i < 30; ++i) {
        AddRow(kv::FromNativePath(KV_SOURCE_DIR "/tests/golden/") +
               (i % 2 ? L"36_random_200.nc" : L"32_random_5.nc"));
    }
    kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });
    m_view->StartAnalysis();
    int sorts = 0;
    while (m_view->IsAnalysisRunning() && sorts < 200) {
        m_view->SortByListColumn(sorts % 3 == 0 ? 2 : 3);
        wxTheApp->ProcessPendingEvents();
        ++sorts;
    }
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }));
    EXPECT_EQ(m_view->GetRowCount(), 30);
    // Rows that a sort moved behind the worker may still wait; a second run takes them.
    m_view->StartAnalysis();
    ASSERT_TRUE(PumpUntil([&] { return !m_view->IsAnalysisRunning(); }));
    EXPECT_EQ(CountStatus(L"解析済み"), 30);
}

}  // namespace
