// The help archive beside the program: every page can be found from the contents, and the contents
// shown by the help window open the pages.
#include <set>

#include <wx/html/htmlwin.h>
#include <wx/treectrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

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

}  // namespace
