// The shared main of the GUI test binaries (see tests/app/CMakeLists.txt).
#pragma once

class wxAppConsole;

// Creates the application object of the test binary. The default makes a plain wxApp; a test
// file may define its own (a strong definition replaces the weak default).
wxAppConsole* CreateGuiTestApp();
