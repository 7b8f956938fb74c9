// The application object of the shell test binaries.
#include "tests/app/ShellFixture.h"

EventCounter g_events;

// The program's application object, on a command line of the program and one path.
wxAppConsole* CreateGuiTestApp() {
    static std::string program = "/opt/kavrel/Kavrel", path = "/tmp/nc files/a.nc";
    static char* argv[] = {program.data(), path.data(), nullptr};
    kv::SetProcessArguments(2, argv);
    wxEvtHandler::AddFilter(&g_events);
    return new CKavrelApp;
}

