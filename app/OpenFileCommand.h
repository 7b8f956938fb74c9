// The command line that opens a row's file in another program.
#pragma once

#include <string>

namespace kv {

// The word in double quotes, written so that the command-line split (kv::SplitCommandLine) gives
// it back unchanged: a quote inside it and the backslashes before a quote or before the closing
// quote are escaped.
std::wstring QuoteCommandWord(const std::wstring& word);

// "tool" "path" with the tool set, or xdg-open "path" (the desktop's default opener) without one.
std::wstring BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path);

}  // namespace kv
