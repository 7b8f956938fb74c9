// The program's string table: application title, idle text, command prompts and tooltips, and the
// framework strings the program carries. A command's entry holds the status-bar prompt, then
// "\n" and the tooltip; an entry without "\n" is a prompt only.
#pragma once

#include <wx/string.h>

namespace kv {

// The text of string id, or nullptr when the table has no such entry.
const wchar_t* FindResourceString(unsigned id);
// The text of string id; empty when there is none.
wxString GetResourceString(unsigned id);
// The entry of a command (given by its identifier of resource.h, which the table keys by the
// command's resource number), or nullptr when the command has none.
const wchar_t* FindCommandString(int commandId);
// The part of a command's entry before the first "\n" (the status prompt) and the part after it
// (the tooltip; empty when the entry has no "\n").
wxString GetCommandPrompt(int commandId);
wxString GetCommandTooltip(int commandId);

}  // namespace kv
