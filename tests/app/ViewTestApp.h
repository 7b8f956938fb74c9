// The application object of a GUI test binary that works the program's real frame and view (see
// ViewTestSupport.h), on a desktop of its own that knows no applications, so that nothing of the
// machine's desktop is started. Include this header in one source file of the binary only: it
// defines the binary's CreateGuiTestApp (see GuiTestMain.h).
#pragma once

#include "tests/app/ViewTestSupport.h"
#include "tests/support/TestDesktop.h"

wxAppConsole* CreateGuiTestApp() {
    static kvtest::TestDesktop desktop(false);
    return NewViewTestApp();
}
