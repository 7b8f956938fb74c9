// Shared by the shell tests: the binary's application object is the program's own, started with a
// command line that names a path, so every test sees the window that start-up made.
#pragma once
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/AppEvents.h"
#include "app/KavrelApp.h"
#include "app/KavrelView.h"
#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "platform/Process.h"
#include "resources/resource.h"
#include "tests/app/GuiTestMain.h"

// Counts the events that pass through the program, before any handler sees them.
class EventCounter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == kvEVT_ADDCOMMANDLINEPATHS) ++addCommandLinePaths;
        if (event.GetEventType() == wxEVT_MENU) menuCommands.push_back(event.GetId());
        return Event_Skip;
    }
    int addCommandLinePaths = 0;
    std::vector<int> menuCommands;
};

extern EventCounter g_events;

namespace shell {

inline CKavrelApp& App() { return *kv::GetKavrelApp(); }
inline CMainFrame& Frame() { return *App().GetMainFrame(); }
inline wxDataViewCtrl* List() {
    auto* view = wxDynamicCast(App().GetDocManager()->GetCurrentView(), CKavrelView);
    return view ? view->GetListCtrl() : nullptr;
}

// Answers every modal request with OK, recording it; `onDialog` may inspect a dialog first.
class ModalRecorder {
public:
    explicit ModalRecorder(std::function<void(wxDialog&)> onDialog = {}) {
        kv::SetModalHandler([this, onDialog](const kv::ModalRequest& request) {
            requests.push_back(request);
            if (request.kind == kv::ModalRequest::DIALOG && onDialog) onDialog(*request.dialog);
            return kv::ModalAnswer{};
        });
    }
    ~ModalRecorder() { kv::SetModalHandler({}); }
    std::vector<kv::ModalRequest> requests;
};

// Runs the event loop until done() holds or about two seconds have passed.
inline bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

inline void SendCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(event);
}

}  // namespace shell
