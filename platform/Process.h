// Starting other programs, and the process's own command line.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Splits a command line by the Windows rules for program arguments: words are separated by
// blanks; double quotes group blanks into a word and are removed; 2n backslashes before a quote
// give n backslashes, 2n + 1 give n and a literal quote; other backslashes are ordinary.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// Starts the program that the first word names (searched on PATH) with the other words as its
// arguments: no shell, no wait, and no zombie is left behind. Returns false when it cannot start.
bool StartProcess(const std::wstring& commandLine);

// Records the process's arguments; called once from main.
void SetProcessArguments(int argc, char** argv);
// The recorded arguments joined into one command line; a word that holds whitespace or is empty is
// put in double quotes.
std::wstring GetProcessCommandLine();

}  // namespace kv
