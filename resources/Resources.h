// Loading the program's resources: XRC names bound to the numbers of resource.h, the embedded XRC
// objects, the accelerator table, the application icon and the command strings put on menus and
// toolbars.
#pragma once

#include <wx/accel.h>
#include <wx/iconbndl.h>

class wxMenu;
class wxMenuBar;
class wxToolBar;

namespace kv {

// Binds every XRC name of resource.h to its number, registers the XRC and image handlers and
// loads the embedded XRC objects. Safe to call more than once; returns false when the resources
// cannot be loaded.
bool LoadProgramResources();

// Accelerator table 128: DEL and F1, both without modifiers.
wxAcceleratorTable CreateMainAccelerators();

// Icon 128 in 32 by 32 and 16 by 16 pixels.
wxIconBundle LoadProgramIcons();

// Gives every item that has a string-table entry its status prompt (the part before "\n").
void ApplyCommandPrompts(wxMenu* menu);
void ApplyCommandPrompts(wxMenuBar* menuBar);
// Gives every tool its status prompt and its tooltip (the part after "\n").
void ApplyCommandPrompts(wxToolBar* toolBar);

}  // namespace kv
