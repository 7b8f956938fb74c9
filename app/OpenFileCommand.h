// The program, and its arguments, that open a row's file with the tool that the user set.
#pragma once

#include <string>
#include <vector>

namespace kv {

// The tool and the path, each unchanged: the words that start the set tool on the file.
std::vector<std::wstring> BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path);

}  // namespace kv
