// Files kept beside the program: the settings and the help.
#pragma once

#include <string>

namespace kv {

// modulePath with its extension replaced by ext (given without its dot); a path without an
// extension gets ext appended.
std::wstring MakeProgramFilePath(const std::wstring& modulePath, const std::wstring& ext);

// The running program's own path with the extension ext: "ini" for the settings, "htb" for the help.
std::wstring GetProgramFilePath(const std::wstring& ext);

}  // namespace kv
