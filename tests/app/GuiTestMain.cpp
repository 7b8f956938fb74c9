// main() of a GUI test binary: GoogleTest, the locale, then wxWidgets on a test application whose
// start-up does nothing, so every test builds the windows it needs.
#include "tests/app/GuiTestMain.h"

#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "platform/Process.h"
#include "resources/Resources.h"

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

__attribute__((weak)) wxAppConsole* CreateGuiTestApp() { return new GuiTestApp; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    std::setlocale(LC_ALL, "C.UTF-8");
    kv::SetProcessArguments(argc, argv);

    wxApp::SetInitializerFunction(CreateGuiTestApp);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    kv::LoadProgramResources();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
