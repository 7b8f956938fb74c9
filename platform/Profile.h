// Settings in an INI file with the semantics of the Windows profile calls: sections in brackets,
// "key=value" lines, other lines and keys kept when a key is written, the file and section created
// by the first write. Text is UTF-8. A key may hold any character but "=" and may not begin with
// "[". Sections are compared without regard to ASCII case. A key is looked up first with its
// exact spelling and only then without regard to ASCII case, and a write replaces only a key of
// the same exact spelling: keys such as "表示列_ﾄｰﾀﾙ[x]" and "表示列_ﾄｰﾀﾙ[X]" are two keys.
#pragma once

#include <string>
#include <vector>

namespace kv {

// An INI file read whole once and written whole once, for a caller that reads or writes many keys.
// The free functions below are one Load, one lookup or change and (for a write) one Save.
class ProfileFile {
public:
    // Reads the file. A missing file reads as empty and gives true. A file that exists but cannot
    // be read (or is a folder) also reads as empty and gives false; Save then refuses to write,
    // since it would replace lines it never read.
    bool Load(const std::wstring& path);

    // The value of key in the first section called section, with blanks around it removed and one
    // pair of enclosing quotes stripped; def when the section or the key is missing. At most
    // maxChars characters are returned.
    std::wstring GetString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& def, size_t maxChars = 4095) const;
    // The value read as a decimal integer (leading blanks, an optional sign, digits, clamped to
    // int; 0 when it starts with anything else); def when the key is missing or its value empty.
    int GetInt(const std::wstring& section, const std::wstring& key, int def) const;

    // Sets key = value: the line of the key with this exact spelling is replaced, otherwise a new
    // line is added after the last line of the section that is not blank (the section is created
    // at the end of the file when missing). New lines take the file's line end. What could not be
    // read back as the same section, key and value (an empty name, a "]" in the section, an "="
    // in the key or a "[" at its start, a line break anywhere) is refused: nothing changes and the
    // result is false.
    bool SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    bool SetInt(const std::wstring& section, const std::wstring& key, int value);

    // Writes the text to path (through a symbolic link, to the file it names) as a new file beside
    // it that then replaces it by rename, so a failed write leaves the old file whole; the new file
    // keeps the old one's permissions. False when the file cannot be written (a read-only file or
    // folder, a missing folder, something other than a file at path) or the last Load failed.
    bool Save(const std::wstring& path) const;

private:
    struct Line {
        std::string text;
        std::string end;  // "\n", "\r\n" or empty for a last line without an end
    };
    // The lines of the first section called section, as [header, end) indices; false when missing.
    bool FindSection(const std::string& section, size_t* header, size_t* end) const;
    // The line of key in the lines (header, end): exact spelling first, then (unless exactOnly)
    // the first that differs only in ASCII case; -1 when none.
    long FindKey(size_t header, size_t end, const std::string& key, bool exactOnly) const;

    std::vector<Line> m_lines;
    bool m_loadFailed = false;
};

// The value of key in section, with blanks around it removed and one pair of enclosing quotes
// stripped; def when the file, the section or the key is missing or the file cannot be read. At
// most maxChars characters are returned.
std::wstring GetProfileString(const std::wstring& file, const std::wstring& section,
                              const std::wstring& key, const std::wstring& def,
                              size_t maxChars = 4095);
// The value read as a decimal integer (leading blanks, an optional sign, digits; 0 when it starts
// with anything else); def when the key is missing.
int GetProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                  int def);
// Writes key = value, replacing the line of the key with this exact spelling or appending it to
// the section (created at the end of the file when missing). Returns false when the file cannot be
// read or written or the key or value is refused (see ProfileFile::SetString).
bool WriteProfileString(const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value);
bool WriteProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     int value);

}  // namespace kv
