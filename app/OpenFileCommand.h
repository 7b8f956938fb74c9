// The program, and its arguments, that open a row's file.
#pragma once

#include <string>
#include <vector>

namespace kv {

// The tool and the path, each unchanged, with the tool set; without one, the desktop's application
// for plain text (TextEditorCommand). Empty when no such application is known.
std::vector<std::wstring> BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path);

// The command by which the desktop's default application for plain text ("text/plain", as
// wxWidgets' MIME types manager knows it) opens path, program first; an NC file is a text file
// whatever its extension says. Empty when no application is known.
std::vector<std::wstring> TextEditorCommand(const std::wstring& path);

}  // namespace kv
