// For GUI test binaries that work the program's real frame and view: the program as
// /opt/kavrel/Kavrel, without plug-ins, with its settings in a folder of its own. Most include
// ViewTestApp.h, which makes the binary's application object; a binary that needs a desktop of
// another kind defines its own CreateGuiTestApp (see GuiTestMain.h) with NewViewTestApp.
#pragma once

#include <string>

#include <wx/docview.h>

#include "app/KavrelApp.h"
#include "app/KavrelView.h"
#include "platform/Process.h"
#include "tests/app/GuiTestMain.h"
#include "tests/support/TempFolder.h"

namespace {

// Holds the settings file; lives as long as the test binary.
kvtest::TempFolder& Tmp() {
    static kvtest::TempFolder folder;
    return folder;
}

// The view of the program's document.
CKavrelView& View() {
    return *wxDynamicCast(kv::GetKavrelApp()->GetDocManager()->GetCurrentView(), CKavrelView);
}

// The program's application object.
wxAppConsole* NewViewTestApp() {
    static std::string program = "/opt/kavrel/Kavrel";
    static char* argv[] = {program.data(), nullptr};
    kv::SetProcessArguments(1, argv);
    CKavrelView::SetStartupPaths(Tmp().Path(L"settings.ini"), Tmp().Path(L"no-plugins"));
    return new CKavrelApp;
}

}  // namespace
