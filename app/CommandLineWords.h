// The words of the process command line: the program path first, then the paths given to it.
// The process's own words are its arguments as they were given, each one word whatever it holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CCommandLineWords {
public:
    // The process's own arguments, one word each.
    CCommandLineWords();
    // Splits the given text instead.
    explicit CCommandLineWords(const std::wstring& commandLine);

    CCommandLineWords(const CCommandLineWords&) = delete;
    CCommandLineWords& operator=(const CCommandLineWords&) = delete;

    size_t GetWordCount() const { return m_words.size(); }
    // Word i (0 is the program path), valid while this object lives.
    const wchar_t* GetWord(size_t i) const { return m_words[i]; }

private:
    // Fills m_words with pointers into m_text, writing terminators at the word ends.
    void Split();
    // Fills m_text with the words, each ended by a terminator, and m_words with their starts.
    void Keep(const std::vector<std::wstring>& words);

    std::vector<wchar_t> m_text;
    std::vector<const wchar_t*> m_words;
};
