#include "app/OpenFileCommand.h"

namespace kv {

std::wstring QuoteCommandWord(const std::wstring& word) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled, or they would escape it.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path) {
    if (!tool.empty()) return QuoteCommandWord(tool) + L" " + QuoteCommandWord(path);
    return L"xdg-open " + QuoteCommandWord(path);
}

}  // namespace kv
