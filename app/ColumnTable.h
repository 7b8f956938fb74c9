// The column table of the file list: 67 fixed result columns followed by one column per bound
// check plug-in. Every piece of the list that handles a column (cell texts, sorting, colours,
// settings keys, CSV export, the visible-column page) works on a column's table index; a list
// column number (visible index) is mapped to it by VisibleToColumnIndex.
#pragma once

#include <string>
#include <vector>

#include "analysis/PluginHost.h"

// One entry of the column table: its header text and whether it is shown (any non-zero value
// shows it).
struct ColumnEntry {
    std::wstring title;
    int visible = 0;
};

// Table indices 0 to 66 are the fixed columns; 67 + p is the column of plug-in p.
inline constexpr int FIXED_COLUMN_COUNT = 67;

namespace kv {

// Layout of a list column by its table index.
struct ColumnLayout {
    bool rightAligned;
    int width;  // pixels
};

// The 67 fixed entries in table order with their default flags, then one shown entry per
// plug-in, titled with its check name.
std::vector<ColumnEntry> BuildColumnTable(const std::vector<PluginEntry>& plugins);

// The table index of the entry shown at list column visibleIndex (the (visibleIndex+1)-th entry
// whose flag is non-zero), or -1 when fewer entries are shown or visibleIndex is negative.
int VisibleToColumnIndex(const std::vector<ColumnEntry>& columns, int visibleIndex);

// Alignment and width of the list column of table index t: folder and file name left, 120;
// status left, 60; figures right, 65; plug-in counts right, 80.
ColumnLayout GetColumnLayout(int t);

}  // namespace kv
