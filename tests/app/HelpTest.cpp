// The help archive beside the program: every page can be found from the contents, and the contents
// shown by the help window open the pages.
#include <map>
#include <set>
#include <utility>

#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/treectrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "app/HelpLineBreaks.h"
#include "tests/app/ScreenCapture.h"
#include "tests/app/ShellFixture.h"

namespace {

using namespace shell;

const wchar_t kHelpFile[] = KV_BUILD_DIR L"/Kavrel.htb";

// The HTML pages stored in the archive, by their names inside it.
std::set<wxString> ArchivePages() {
    std::set<wxString> pages;
    wxFFileInputStream file(kHelpFile);
    wxZipInputStream zip(file);
    while (wxZipEntry* entry = zip.GetNextEntry()) {
        if (entry->GetName().Lower().EndsWith(".html")) pages.insert(entry->GetName());
        delete entry;
    }
    return pages;
}

std::set<wxString> PagesOf(const wxHtmlHelpDataItems& items) {
    std::set<wxString> pages;
    for (size_t i = 0; i < items.size(); ++i) pages.insert(items[i].page);
    return pages;
}

wxHtmlHelpWindow* OpenHelp() {
    ModalRecorder modal;
    App().OpenHelpContents(kHelpFile);
    EXPECT_TRUE(modal.requests.empty());
    wxHtmlHelpController* help = App().GetHelpController();
    return help ? help->GetHelpWindow() : nullptr;
}

void CloseHelp() {
    if (wxHtmlHelpController* help = App().GetHelpController()) {
        if (help->GetFrame()) help->GetFrame()->Close();
    }
}

// item and every item below it in the contents tree, depth first.
void CollectItems(wxTreeCtrl& tree, const wxTreeItemId& item, std::vector<wxTreeItemId>& out) {
    if (!item.IsOk()) return;
    out.push_back(item);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie))
        CollectItems(tree, child, out);
}

TEST(HelpArchive, EveryPageIsListedInTheContentsAndEveryEntryNamesAPage) {
    const std::set<wxString> archive = ArchivePages();
    ASSERT_FALSE(archive.empty());
    wxHtmlHelpWindow* window = OpenHelp();
    ASSERT_NE(window, nullptr);
    const std::set<wxString> contents = PagesOf(window->GetData()->GetContentsArray());
    for (const wxString& page : archive) EXPECT_EQ(contents.count(page), 1u) << page;
    for (const wxString& page : contents) EXPECT_EQ(archive.count(page), 1u) << page;
    for (const wxString& page : PagesOf(window->GetData()->GetIndexArray()))
        EXPECT_EQ(archive.count(page), 1u) << page;
    CloseHelp();
}

// What the contents pane shows, and what choosing the dialect's entry puts in the page pane.
TEST(HelpWindow, ContentsShowTheReadingPageAndChoosingItOpensIt) {
    wxHtmlHelpWindow* window = OpenHelp();
    ASSERT_NE(window, nullptr);
    wxTreeCtrl* tree = window->GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->IsShownOnScreen());
    std::vector<wxTreeItemId> items;
    CollectItems(*tree, tree->GetRootItem(), items);
    wxTreeItemId reading;
    for (const wxTreeItemId& item : items) {
        if (tree->GetItemText(item) == wxString(L"読み取る NC コード")) reading = item;
    }
    ASSERT_TRUE(reading.IsOk());
    tree->SelectItem(reading);
    wxHtmlWindow* page = window->GetHtmlWindow();
    ASSERT_NE(page, nullptr);
    RunUntil([page] { return page->GetOpenedPage().EndsWith("nccode.html"); });
    EXPECT_TRUE(page->GetOpenedPage().EndsWith("nccode.html")) << page->GetOpenedPage();
    EXPECT_EQ(page->GetOpenedPageTitle(), wxString(L"読み取る NC コード"));
    const wxString text = page->ToText();
    EXPECT_NE(text.Find(L"読み飛ばすもの"), wxNOT_FOUND);
    EXPECT_NE(text.Find(L"ブロックスキップ"), wxNOT_FOUND);
    CloseHelp();
}

// Where a page is searched for and which page the help window then shows.
struct FindCase {
    const char* label;
    const wchar_t* term;
    wxHelpSearchMode mode;
    const char* page;
};

class HelpFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(HelpFindTest, JapaneseTermOpensItsPage) {
    wxHtmlHelpWindow* window = OpenHelp();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->KeywordSearch(GetParam().term, GetParam().mode));
    wxHtmlWindow* page = window->GetHtmlWindow();
    RunUntil([&] { return page->GetOpenedPage().EndsWith(GetParam().page); });
    EXPECT_TRUE(page->GetOpenedPage().EndsWith(GetParam().page)) << page->GetOpenedPage();
    // The page's text reads on across the points where its lines may break.
    EXPECT_NE(page->ToText().Find(GetParam().term), wxNOT_FOUND);
    CloseHelp();
}

const FindCase kFindCases[] = {
    {"SearchInPages", L"読み飛ばします", wxHELP_SEARCH_ALL, "nccode.html"},
    {"Index", L"解析一時停止", wxHELP_SEARCH_INDEX, "analysis.html"},
};

INSTANTIATE_TEST_SUITE_P(Terms, HelpFindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.label); });

// One line of text in a capture of the page view: its rows and the right end of its ink.
struct ShownLine {
    int top;
    int bottom;
    int right;
};

// The lines of text in image: runs of rows with ink, each with the rightmost pixel that differs
// from the page's background.
std::vector<ShownLine> ShownLines(const wxImage& image, const wxColour& background) {
    std::vector<ShownLine> lines;
    bool inLine = false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        int right = -1;
        for (int x = image.GetWidth() - 1; x >= 0 && right < 0; --x)
            if (!screen::SameColour(image, x, y, background)) right = x;
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({y, y, right});
        inLine = true;
        lines.back().bottom = y;
        lines.back().right = std::max(lines.back().right, right);
    }
    return lines;
}

// What the page view shows of the page named title: no ink in its right margin, and lines that
// fill the width between the margins.
void ExpectWrappedAtTheWidth(wxHtmlWindow* page, const wxString& title) {
    const wxImage image = screen::CaptureClientArea(page);
    const wxColour background(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
    const int margin = page->GetInternalRepresentation()->GetIndent(wxHTML_INDENT_RIGHT);
    ASSERT_GT(margin, 0);
    const int width = image.GetWidth() - margin;  // where the text must end

    const wxRect inMargin = screen::InkBounds(
        image, wxRect(width, 0, margin, image.GetHeight()), background);
    EXPECT_TRUE(inMargin.IsEmpty()) << title << ": ink in the right margin at y " << inMargin.y
                                    << ".." << inMargin.GetBottom() << " of a view "
                                    << image.GetWidth() << " wide";
    // A line that wraps ends less than two characters' width before the margin: one that cannot
    // end with its next character, and a character that cannot start the next line.
    int reaching = 0;
    for (const ShownLine& line : ShownLines(image, background)) {
        const int em = line.bottom - line.top + 1;
        if (line.right < width && line.right >= width - 2 * em) ++reaching;
    }
    EXPECT_GE(reaching, 5) << title << " in a view " << image.GetWidth() << " wide";
}

class HelpPageWrapTest : public ::testing::TestWithParam<const wchar_t*> {};

// The page at the help window's default size, and again after the window has been made narrower.
TEST_P(HelpPageWrapTest, JapaneseTextWrapsAtTheWidthOfTheView) {
    const wxString title = GetParam();
    wxHtmlHelpWindow* window = OpenHelp();
    ASSERT_NE(window, nullptr);
    wxHtmlHelpController* help = App().GetHelpController();
    wxFrame* frame = help->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSize(), wxSize(700, 480));
    ASSERT_TRUE(help->Display(title));
    wxHtmlWindow* page = window->GetHtmlWindow();
    RunUntil([&] { return page->GetOpenedPageTitle() == title; });
    ASSERT_EQ(page->GetOpenedPageTitle(), title);
    ExpectWrappedAtTheWidth(page, title);

    const int before = page->GetClientSize().x;
    frame->SetSize(wxSize(560, 480));
    RunUntil([&] { return page->GetClientSize().x < before; });
    ASSERT_LT(page->GetClientSize().x, before);
    ExpectWrappedAtTheWidth(page, title);
    frame->SetSize(wxSize(700, 480));
    CloseHelp();
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageWrapTest,
                         ::testing::Values(L"Kavrel の使い方", L"読み取る NC コード"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "FirstPage" : "NcCode");
                         });

// Blanks between two tags at the end of a list item stay off the lines of the page view: no line
// shows nothing but blanks (an empty line in the item), at whatever width the item is laid out.
TEST(HelpPageView, NoLineHoldsNothingButBlanks) {
    wxFrame frame(nullptr, wxID_ANY, "Kavrel", wxDefaultPosition, wxSize(400, 300));
    auto* page = new wxHtmlWindow(&frame);
    kv::UseJapaneseLineBreaks(*page);
    frame.Show();
    page->SetPage(wxString(L"<ul><li>リストに入れた<a href=\"a.html\">ファイル</a>を<b>読み</b>\n"
                           L"</li>\n<li>加工時間を計算します。</li></ul>"));
    wxHtmlContainerCell* top = page->GetInternalRepresentation();
    ASSERT_NE(top, nullptr);
    for (int width = 60; width <= 300; ++width) {
        top->Layout(width);
        // The words of each line: the word cells of one container at one height.
        std::map<std::pair<const wxHtmlCell*, int>, wxString> lines;
        for (wxHtmlTerminalCellsInterator cell(top->GetFirstTerminal(), top->GetLastTerminal());
             cell; ++cell) {
            if (dynamic_cast<const wxHtmlWordCell*>(*cell))
                lines[{cell->GetParent(), cell->GetPosY()}] += cell->ConvertToText(nullptr);
        }
        for (const auto& [where, text] : lines)
            EXPECT_FALSE(text.Strip(wxString::both).empty())
                << "a line of blanks at y " << where.second << " in a width of " << width;
    }
}

}  // namespace
