#include "app/CommandLineWords.h"

#include <cwctype>

#include "platform/Process.h"

// Joining the arguments into a line and splitting it again would lose the quotes and backslashes
// that a name on this platform may hold: each argument is kept as one word.
CCommandLineWords::CCommandLineWords() { Keep(kv::GetProcessArguments()); }

CCommandLineWords::CCommandLineWords(const std::wstring& commandLine)
    : m_text(commandLine.begin(), commandLine.end()) {
    m_text.push_back(L'\0');
    Split();
}

// A word is a run of non-blank characters, or the text after a double quote at a word start up
// to the next double quote that stands before a blank or the end. There are no escapes. A word
// starts wherever the walk stops after blanks, so two trailing blanks give one last empty word.
void CCommandLineWords::Split() {
    wchar_t* p = m_text.data();
    while (*p != L'\0') {
        if (std::iswspace(*p)) {
            while (std::iswspace(*p)) ++p;
        }
        const bool quoted = (*p == L'"');
        if (quoted) ++p;
        m_words.push_back(p);
        if (quoted) {
            wchar_t* close = p;
            while (*close != L'\0' && !(*close == L'"' && (close[1] == L'\0' || std::iswspace(close[1])))) {
                ++close;
            }
            if (*close == L'\0') return;  // never closed: the word runs to the end
            *close = L'\0';
            if (close[1] == L'\0') return;
            p = close + 2;  // past the quote and the one blank after it
        } else {
            while (*p != L'\0' && !std::iswspace(*p)) ++p;
            if (*p != L'\0') {
                *p = L'\0';
                ++p;
            }
        }
    }
}

void CCommandLineWords::Keep(const std::vector<std::wstring>& words) {
    std::vector<size_t> starts;
    for (const std::wstring& word : words) {
        starts.push_back(m_text.size());
        m_text.insert(m_text.end(), word.begin(), word.end());
        m_text.push_back(L'\0');
    }
    for (size_t start : starts) m_words.push_back(m_text.data() + start);
}
