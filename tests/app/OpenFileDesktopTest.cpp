// ファイルを開く without a tool, on a desktop of the binary's own whose application for plain text
// asks for a terminal: it runs in the desktop's terminal, and without a terminal the user sees
// the message on the screen.
#include <cstring>
#include <functional>
#include <string>

#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "app/ModalSeam.h"
#include "platform/FileSystem.h"
#include "resources/resource.h"
#include "tests/app/ScreenCapture.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/TestDesktop.h"

namespace {

kvtest::TestDesktop& Desktop() {
    static kvtest::TestDesktop desktop;
    return desktop;
}

bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

class OpenFileDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(Desktop().TerminalOutput().c_str());
        View().DeleteAllItemData();
        View().DeleteAllRows();
        View().OpenFileTool.clear();
    }
    void TearDown() override {
        Desktop().RestorePath();
        kv::SetModalHandler({});
    }

    // Opens path with ファイルを開く on its row.
    void OpenFile(const std::wstring& path) {
        ASSERT_GE(View().InsertFileItem(path), 0);
        View().GetListCtrl()->UnselectAll();
        View().SelectRow(0);
        wxCommandEvent event(wxEVT_MENU, ID_OPEN_FILE);
        View().ProcessEvent(event);
    }

    kvtest::TempFolder m_files;
};

TEST_F(OpenFileDesktopTest, EditorRunsInTheDesktopsTerminalWithThePathUnchanged) {
    std::vector<wxString> messages;
    kv::SetModalHandler([&](const kv::ModalRequest& request) {
        messages.push_back(request.text);
        return kv::ModalAnswer{};
    });
    const std::wstring path = m_files.Write(L"nc dir/a \"b\" $c.nc");
    Desktop().UseTerminal(true);
    OpenFile(path);
    Desktop().RestorePath();
    const std::wstring out = kv::FromNativePath(Desktop().TerminalOutput());
    ASSERT_TRUE(RunUntil([&] { return kv::PathExists(out); }));
    EXPECT_EQ(kvtest::ReadFileBytes(out), "-e\n" + Desktop().Editor() + "\n" +
                                              kv::ToNativePath(path) +
                                              "\nstdin=null stdout=null stderr=null kept=\n");
    EXPECT_TRUE(messages.empty());
}

// The shown dialog window of the X server (one that stands for another window) below parent
// whose title is title; 0 when there is none.
Window FindShownDialog(Display* display, Window parent, const char* title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        Window owner = 0;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0 && XGetTransientForHint(display, children[i], &owner))
                found = children[i];
            XFree(name);
        }
        if (!found) found = FindShownDialog(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Watches the program's message boxes as the toolkit shows them: while one is on the screen, it
// takes a picture of it from the X server, then closes it as the window's close button would.
class MessageBoxWatch : public wxModalDialogHook {
public:
    MessageBoxWatch() {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
    }
    ~MessageBoxWatch() override { Unregister(); }

    int shown = 0;          // message boxes seen on the screen
    wxString message;       // the text that the toolkit was given to show
    wxImage picture;        // the box as the screen showed it

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            m_box = box;
            m_tries = 0;
            m_timer.Start(100);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Look() {
        static Display* const display = XOpenDisplay(nullptr);
        const Window window =
            display ? FindShownDialog(display, DefaultRootWindow(display), "Kavrel") : 0;
        if (window) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, window, &attributes);
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                  &child);
            picture = screen::Capture(wxRect(x, y, attributes.width, attributes.height));
        }
        if ((window && ++m_tries >= 3) || m_tries++ > 50) {
            if (window) ++shown;
            message = m_box->GetMessage();
            m_timer.Stop();
            g_signal_emit_by_name(m_box->GetHandle(), "close");
        }
    }

    wxTimer m_timer;
    wxMessageDialogBase* m_box = nullptr;
    int m_tries = 0;
};

// No terminal at all: the program cannot start, and the message box that says so is on the screen,
// with its text drawn.
TEST_F(OpenFileDesktopTest, WithoutATerminalTheMessageIsOnTheScreen) {
    const std::wstring path = m_files.Write(L"a.nc");
    MessageBoxWatch watch;
    Desktop().UseTerminal(false);
    OpenFile(path);
    Desktop().RestorePath();
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.message, L"プログラムを起動できませんでした。\r\n" +
                                 kv::FromNativePath(Desktop().Editor()));
    ASSERT_TRUE(watch.picture.IsOk());
    const wxImage& box = watch.picture;
    const wxColour background(box.GetRed(2, box.GetHeight() / 2),
                              box.GetGreen(2, box.GetHeight() / 2),
                              box.GetBlue(2, box.GetHeight() / 2));
    const wxRect ink = screen::InkBounds(
        box, wxRect(0, 0, box.GetWidth(), box.GetHeight()), background);
    EXPECT_GT(ink.width, box.GetWidth() / 2) << "box " << box.GetWidth() << " wide";
    EXPECT_FALSE(kv::PathExists(kv::FromNativePath(Desktop().TerminalOutput())));
}

}  // namespace

wxAppConsole* CreateGuiTestApp() {
    Desktop();
    return NewViewTestApp();
}
