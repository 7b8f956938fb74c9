// Starting other programs, and the process's own command line.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Splits a command line by the Windows rules for program arguments: words are separated by
// blanks; double quotes group blanks into a word and are removed; 2n backslashes before a quote
// give n backslashes, 2n + 1 give n and a literal quote; other backslashes are ordinary. As on
// Windows, the first word (the program) knows no escapes: a quoted one ends at the next quote,
// an unquoted one at the next blank; and "" inside quotes gives one literal quote.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// Starts the program that the first word names (searched on PATH) with the other words as its
// arguments: no shell, no wait, and no zombie is left behind. Returns false when it cannot start.
bool StartProcess(const std::wstring& commandLine);
// The same with the words given: the program first, then its arguments, each passed unchanged.
bool StartProcess(const std::vector<std::wstring>& words);

// Records the process's arguments; called once from main.
void SetProcessArguments(int argc, char** argv);
// The recorded arguments, the program first, each as it was given (those of /proc/self/cmdline
// when none were recorded).
std::vector<std::wstring> GetProcessArguments();

}  // namespace kv
