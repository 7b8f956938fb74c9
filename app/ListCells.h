// What the file list shows, sorts by and colours, by a cell's table index (see ColumnTable.h),
// computed from the row's result record without any window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/AnalyzeItem.h"

namespace kv {

// Seconds as "%02d:%02d:%02d" of hours, minutes and seconds; hours are not reduced to a day and
// take as many digits as they need.
std::wstring FormatHms(unsigned int seconds);

// Kind of a figure column (table indices 3 to 66).
enum FigureKind { FIGURE_TIME, FIGURE_LENGTH, FIGURE_EXTENT_MIN, FIGURE_EXTENT_MAX };

struct CellFigure {
    float value;
    FigureKind kind;
};

// The stored figure behind the cell of table index t (3 to 66): a per-mode or per-class value,
// the total time or length (the four per-mode values summed left to right in double precision and
// rounded to float) or a total extent (least or greatest of the four per-mode values). False for
// any other index. Reads only floats: needs no lock.
bool GetCellFigure(const AnalyzeItem& item, int t, CellFigure* figure);

// The text of the cell of table index t: folder, file name and status as stored; times truncated
// to whole seconds, as hours:minutes:seconds when timeFormat is 0, else as "%d"; lengths and
// extents "%9.4lf"; an extent that no block reached "N/A"; a plug-in column the number of hits.
// Empty for an index outside the table or a plug-in without a hit list. Takes the record lock
// while it reads a string or a hit list, so the caller must not hold it.
std::wstring GetCellText(const AnalyzeItem& item, int t, int timeFormat);

// The text as a buffer of bufferChars UTF-16 characters receives it: at most bufferChars - 1 code
// units, a character beyond U+FFFF counting two and never cut in half (nothing for a buffer of 0).
std::wstring TruncateCellText(const std::wstring& text, size_t bufferChars);

// Direction of the next comparison: 0 ascending, otherwise descending.
extern int g_sortDirection;

// Compares two rows by the column of table index t: texts without regard to letter case, figures
// by their difference truncated to an integer (values less than 1 apart are equal), plug-in
// columns by the difference of the hit counts; negated when g_sortDirection is not 0. Negative
// when a goes first. Not a strict weak ordering: only a sort that tolerates that may use it.
// Reads status and hit lists, so the caller holds AnalyzeItemMutex().
int CompareItems(const AnalyzeItem* a, const AnalyzeItem* b, int t);

// Two texts compared as a case-insensitive comparison of UTF-16 texts does: each character folded
// to lower case, then the UTF-16 code units compared. Negative, 0 or positive.
int CompareTextNoCase(const std::wstring& a, const std::wstring& b);

// Colours of a cell as 0x00BBGGRR (red in the low byte).
struct CellColours {
    uint32_t background;
    uint32_t text;
};

// The colours of the cell of table index t: by column group, the status text by whether the row is
// analysed, a plug-in count by whether it has hits. Takes the record lock while it reads the
// status or a hit list, so the caller must not hold it.
CellColours GetCellColours(const AnalyzeItem& item, int t);

}  // namespace kv
