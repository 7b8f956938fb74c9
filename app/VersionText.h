// The program's file version as text, for the about box and the CSV banner.
#pragma once

#include <wx/string.h>

#include "resources/VersionBlock.h"

// "Version major.minor.build.revision" ("Version %d.%02d.%04d.%04d") from the program's version
// block; "Version 0.00.0000.0000" when the program has none.
wxString GetVersionText();

namespace kv {
// The same text from a given block; the zero version when block is null or not a version block.
wxString FormatVersionText(const VersionBlock* block);
}  // namespace kv
