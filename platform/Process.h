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

// How a start of the desktop's application for a kind of file ended.
enum class AppStart {
    STARTED,
    NO_APPLICATION,  // the desktop knows no application for the kind of file
    CANNOT_START,    // it knows one, but the application cannot be started
};

// Starts the desktop's default application for files of contentType (a MIME type such as
// "text/plain") on the file at path, the way the desktop starts it: an application that asks for a
// terminal runs in the desktop's terminal. The path reaches the application as one argument, and
// the application gets none of this process's descriptors: its standard input, output and error
// are /dev/null. program receives the name of the application's program, empty when there is no
// application. As for StartProcess, no child is left behind as a zombie.
AppStart StartDefaultApplication(const std::string& contentType, const std::wstring& path,
                                 std::wstring& program);

// Records the process's arguments; called once from main.
void SetProcessArguments(int argc, char** argv);
// The recorded arguments, the program first, each as it was given (those of /proc/self/cmdline
// when none were recorded).
std::vector<std::wstring> GetProcessArguments();

}  // namespace kv
