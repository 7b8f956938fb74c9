// Settings in an INI file with the semantics of the Windows profile calls: sections in brackets,
// "key=value" lines, keys and sections compared without regard to ASCII case, other lines and keys
// kept when a key is written, the file and section created by the first write. Text is UTF-8. A
// key may hold any character but "=".
#pragma once

#include <string>

namespace kv {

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
// Writes key = value, replacing the key's line or appending it to the section (created at the end
// of the file when missing). Returns false when the file cannot be written.
bool WriteProfileString(const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value);
bool WriteProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     int value);

}  // namespace kv
