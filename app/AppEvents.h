// Private events of the program, the counterparts of its private window messages.
#pragma once

#include <wx/event.h>

// Posted once by start-up to the view when the command line names paths to add (no parameters);
// the view handles it with CKavrelView::OnAddCommandLinePaths.
wxDECLARE_EVENT(kvEVT_ADDCOMMANDLINEPATHS, wxCommandEvent);
