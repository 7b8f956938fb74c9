// The whole program on a folder of NC files: the application object starts with the folder on its
// command line, the five built check plug-ins are loaded, and the test works the program as a user
// would: start the analysis, close the end message, sort by file name, open one file's details and
// export the list. The written file must equal the expected one byte for byte, but for the time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include "app/DialogProperty.h"
#include "app/KavrelApp.h"
#include "app/KavrelView.h"
#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "resources/resource.h"
#include "tests/app/GuiTestMain.h"
#include "tests/support/TempFolder.h"

namespace {

const char kFixtures[] = KV_SOURCE_DIR "/tests/app/fixtures/e2e";

kvtest::TempFolder& Tmp() {
    static kvtest::TempFolder folder;
    return folder;
}

}  // namespace

// The program started in the fixture folder as `Kavrel nc`, so that the rows keep the relative
// folder texts "nc" and "nc/sub dir", with a settings file of its own and the built plug-ins.
wxAppConsole* CreateGuiTestApp() {
    if (chdir(kFixtures) != 0) std::perror("chdir");
    static std::string program = "Kavrel", folder = "nc";
    static char* argv[] = {program.data(), folder.data(), nullptr};
    kv::SetProcessArguments(2, argv);
    CKavrelView::SetStartupPaths(Tmp().Path(L"Kavrel.ini"), kv::FromNativePath(KV_BUILD_DIR "/plugins"));
    return new CKavrelApp;
}

namespace {

bool RunUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(bytes.substr(pos, end - pos));
    if (pos < bytes.size()) lines.push_back(bytes.substr(pos));
    return lines;
}

// The cells of a header or row line: "a","b", gives a and b.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t pos = 0; pos < line.size();) {
        const size_t end = line.find("\",", pos + 1);
        if (line[pos] != '"' || end == std::string::npos) break;
        cells.push_back(line.substr(pos + 1, end - pos - 1));
        pos = end + 2;
    }
    return cells;
}

// The expected file lists the check columns in the order Tessolm, Ribbart, Quondel, Zumbric,
// Sulvane; the program shows them in the order in which it found the plug-ins, which is the file
// system's. The expected file is brought into that order, and its time line dropped, as is the
// written file's.
std::string Normalise(const std::string& bytes, const std::vector<int>& checkOrder) {
    std::vector<std::string> lines = SplitLines(bytes);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 2) continue;  // DATA : yyyy/mm/dd hh:mm:ss
        std::string line = lines[i];
        if (i >= 4 && i + 1 < lines.size()) {
            std::vector<std::string> cells = SplitCells(line);
            if (cells.size() >= checkOrder.size()) {
                const size_t first = cells.size() - checkOrder.size();
                std::vector<std::string> checks(cells.begin() + first, cells.end());
                for (size_t k = 0; k < checkOrder.size(); ++k) cells[first + k] = checks[checkOrder[k]];
                line.clear();
                for (const std::string& cell : cells) line += "\"" + cell + "\",";
            }
        }
        out += line + "\r\n";
    }
    return out;
}

// The sections of a detail text ("--check--" and its lines), in any order.
std::vector<std::wstring> DetailSections(const std::wstring& detail) {
    std::vector<std::wstring> sections;
    size_t pos = 0;
    while (pos < detail.size()) {
        size_t next = detail.find(L"\r\n--", pos);
        next = next == std::wstring::npos ? detail.size() : next + 2;
        sections.push_back(detail.substr(pos, next - pos));
        pos = next;
    }
    std::sort(sections.begin(), sections.end());
    return sections;
}

TEST(EndToEnd, AddAnalyseInspectAndExportTheFixtureFolder) {
    CKavrelApp* app = kv::GetKavrelApp();
    ASSERT_NE(app, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    auto* view = wxDynamicCast(app->GetDocManager()->GetCurrentView(), CKavrelView);
    ASSERT_NE(view, nullptr);

    std::vector<kv::ModalRequest> requests;
    const std::wstring csvPath = Tmp().Path(L"結果 list");  // the dialog appends ".csv"
    std::wstring detailShown, detailTitle;
    kv::SetModalHandler([&](const kv::ModalRequest& request) {
        requests.push_back(request);
        kv::ModalAnswer answer;
        if (request.kind == kv::ModalRequest::SAVE_FILE) answer.paths.Add(csvPath);
        if (request.kind == kv::ModalRequest::DIALOG) {
            if (auto* detail = dynamic_cast<CDialogProperty*>(request.dialog)) {
                detailShown = detail->GetEdit()->GetValue().ToStdWstring();
                detailTitle = detail->GetTitle().ToStdWstring();
            }
            answer.code = wxID_CANCEL;
        }
        return answer;
    });
    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    };

    // The five plug-ins, and the command line's folder walked: seven NC files, the text file left
    // out.
    std::vector<std::wstring> names;
    for (const PluginEntry& entry : view->m_pluginEntries) names.push_back(entry.checkName);
    const std::vector<std::wstring> expectedNames = {L"微小長さ直線", L"360度円弧", L"過大角度円弧",
                                                     L"最大Z違反", L"微小送り速度"};
    ASSERT_TRUE(std::is_permutation(names.begin(), names.end(), expectedNames.begin(),
                                    expectedNames.end()))
        << "the plug-ins are built into " KV_BUILD_DIR "/plugins";
    std::vector<int> checkOrder;
    for (const std::wstring& name : names)
        checkOrder.push_back(static_cast<int>(
            std::find(expectedNames.begin(), expectedNames.end(), name) - expectedNames.begin()));
    ASSERT_TRUE(RunUntil([&] { return view->GetRowCount() == 7; }, 5000)) << view->GetRowCount();

    // 解析開始, then the end message is answered.
    command(ID_ANALYZE_START);
    ASSERT_TRUE(RunUntil(
        [&] {
            return !view->IsAnalysisRunning() &&
                   std::any_of(requests.begin(), requests.end(), [](const kv::ModalRequest& r) {
                       return r.kind == kv::ModalRequest::MESSAGE && r.text == wxString(kEndMessageText);
                   });
        },
        60000));

    // A click on the ファイル名 header puts the rows in name order.
    view->SortByListColumn(1);
    ASSERT_EQ(view->GetRowItem(0)->fileName, L"09_full_circles.nc");

    // NCコードチェック結果詳細 on the first row shows its flagged blocks.
    view->GetListCtrl()->UnselectAll();
    view->SelectRow(0);
    command(ID_CHECK_DETAIL);
    std::ifstream goldenFile(KV_SOURCE_DIR "/tests/golden/09_full_circles.json");
    const nlohmann::json golden = nlohmann::json::parse(goldenFile);
    EXPECT_EQ(detailTitle, L"09_full_circles.nc");
    EXPECT_EQ(DetailSections(detailShown),
              DetailSections(kv::AnsiToWide(golden["detail"].get<std::string>())));

    // CSV出力.
    command(ID_CSV_EXPORT);
    const std::string written = kvtest::ReadFileBytes(csvPath + L".csv");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.substr(0, 4), "----");
    EXPECT_NE(written.find("\r\nDATA : "), std::string::npos);
    const std::string expected = kvtest::ReadFileBytes(std::string(kFixtures) + "/expected.csv");
    const std::vector<int> identity = {0, 1, 2, 3, 4};
    EXPECT_EQ(Normalise(written, identity), Normalise(expected, checkOrder));
    EXPECT_EQ(view->InitialDir, Tmp().wpath() + L"/");
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const kv::ModalRequest& r) { return r.kind == kv::ModalRequest::MESSAGE; }),
              1);  // the end message, and nothing else
    kv::SetModalHandler([](const kv::ModalRequest&) { return kv::ModalAnswer{}; });
}

}  // namespace
