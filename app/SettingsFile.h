// The list view's settings file: an INI file read whole once and written whole once, with the
// semantics of the profile calls (sections in brackets, "key=value" lines, other lines and keys
// kept, blanks around a value and one pair of enclosing quotes removed, UTF-8 text) except for one
// point: a key is first looked up with its exact spelling and only then without regard to ASCII
// letter case, and a write replaces only a key of the same spelling. The column keys
// "表示列_ﾄｰﾀﾙ[x]" and "表示列_ﾄｰﾀﾙ[X]" name two columns and must stay two keys.
#pragma once

#include <string>
#include <vector>

namespace kv {

class SettingsFile {
public:
    // Reads the file. A missing file reads as empty and gives true; a file that exists but cannot
    // be read also reads as empty, and gives false.
    bool Load(const std::wstring& path);

    // The value of key in section (at most maxChars characters), or def when the section or the
    // key is missing.
    std::wstring GetString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& def, size_t maxChars = 4095) const;
    // The value read as a decimal integer (leading blanks, an optional sign, digits; 0 when it
    // starts with anything else); def when the key is missing or its value is empty.
    int GetInt(const std::wstring& section, const std::wstring& key, int def) const;

    // Sets key = value: the line of the key with this exact spelling is replaced, otherwise a new
    // line is added at the end of the section (which is created at the end of the file). A key or
    // value that could not be read back as written (a line break, an "=" in the key) is ignored.
    void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void SetInt(const std::wstring& section, const std::wstring& key, int value);

    // Writes the text to path through a new file that replaces the old one, so a failed write
    // leaves the old file whole. False when the file cannot be written (a read-only file, or
    // folder).
    bool Save(const std::wstring& path) const;

private:
    struct Line {
        std::string text;
        std::string end;  // "\n", "\r\n" or empty for a last line without an end
    };
    // The lines of the first section named section, as [header, end) indices; false when missing.
    bool FindSection(const std::string& section, size_t* header, size_t* end) const;
    // The line of key within the section: exact spelling first, then without regard to case.
    long FindKey(size_t header, size_t end, const std::string& key, bool exactOnly) const;

    std::vector<Line> m_lines;
};

}  // namespace kv
