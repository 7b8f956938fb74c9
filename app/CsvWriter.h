// The CSV export of the file list, without any window: the text of the file and its writing.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// What the list shows: the titles of its columns in insertion order and a way to read the shown
// text of one cell.
struct CsvSource {
    std::vector<std::wstring> titles;
    int rowCount = 0;
    std::function<std::wstring(int row, int column)> cellText;
};

// Longest title or cell text written; a longer one is cut.
constexpr size_t kCsvCellMaxChars = 259;

// The whole file as wide text with "\n" line ends: the banner with the version text and the time,
// the header line, one line per row and the closing line. Every title and cell is put in double
// quotes, unchanged, and followed by a comma.
std::wstring BuildCsvText(const CsvSource& source, const std::wstring& versionText,
                          const std::tm& localTime);

// The bytes of the file: the text in CP932 ("?" for a character it cannot hold) with CR LF line
// ends.
std::string EncodeCsvText(const std::wstring& text);

// Writes the list into the file at path, creating it or emptying it, with the current local time in
// the banner. Returns 1 when the file was written to its end, 0 when it cannot be opened for
// writing. An error after the file was opened is not detected.
int WriteCsvFile(const std::wstring& path, const CsvSource& source,
                 const std::wstring& versionText);

}  // namespace kv
