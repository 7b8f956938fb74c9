/*
 * Builds the list's column table from fixed titles and the bound plug-ins, and turns list column
 * numbers back into table indices. BuildColumnTable sets the order of the entries;
 * VisibleToColumnIndex then goes by their flags alone, so its answers shift when a flag changes.
 * GetColumnLayout takes the table index, not the list column number.
 */
#include "app/ColumnTable.h"

namespace kv {

namespace {

struct FixedColumn {
    // An array given too few rows still compiles and leaves null titles, from which
    // BuildColumnTable cannot make a wstring, so the rows must match FIXED_COLUMN_COUNT.
    const wchar_t* title;
    int visible;
};

// The half-width katakana of "ﾄｰﾀﾙ" is part of the titles, which are also the settings keys.
const FixedColumn kFixedColumns[FIXED_COLUMN_COUNT] = {
    {L"フォルダ名", 1},  {L"ファイル名", 1}, {L"ステータス", 1},
    {L"ﾄｰﾀﾙ[秒]", 1},    {L"G00[秒]", 0},    {L"G01[秒]", 0},
    {L"G02[秒]", 0},     {L"G03[秒]", 0},    {L"高速[秒]", 0},
    {L"中速[秒]", 0},    {L"低速[秒]", 0},   {L"ﾄｰﾀﾙ[mm]", 1},
    {L"G00[mm]", 0},     {L"G01[mm]", 0},    {L"G02[mm]", 0},
    {L"G03[mm]", 0},     {L"高速[mm]", 0},   {L"中速[mm]", 0},
    {L"低速[mm]", 0},    {L"ﾄｰﾀﾙ[x]", 1},    {L"ﾄｰﾀﾙ[X]", 1},
    {L"ﾄｰﾀﾙ[y]", 1},     {L"ﾄｰﾀﾙ[Y]", 1},    {L"ﾄｰﾀﾙ[z]", 1},
    {L"ﾄｰﾀﾙ[Z]", 1},     {L"G00[x]", 0},     {L"G00[X]", 0},
    {L"G00[y]", 0},      {L"G00[Y]", 0},     {L"G00[z]", 0},
    {L"G00[Z]", 0},      {L"G01[x]", 0},     {L"G01[X]", 0},
    {L"G01[y]", 0},      {L"G01[Y]", 0},     {L"G01[z]", 0},
    {L"G01[Z]", 0},      {L"G02[x]", 0},     {L"G02[X]", 0},
    {L"G02[y]", 0},      {L"G02[Y]", 0},     {L"G02[z]", 0},
    {L"G02[Z]", 0},      {L"G03[x]", 0},     {L"G03[X]", 0},
    {L"G03[y]", 0},      {L"G03[Y]", 0},     {L"G03[z]", 0},
    {L"G03[Z]", 0},      {L"高速[x]", 0},    {L"高速[X]", 0},
    {L"高速[y]", 0},     {L"高速[Y]", 0},    {L"高速[z]", 0},
    {L"高速[Z]", 0},     {L"中速[x]", 0},    {L"中速[X]", 0},
    {L"中速[y]", 0},     {L"中速[Y]", 0},    {L"中速[z]", 0},
    {L"中速[Z]", 0},     {L"低速[x]", 0},    {L"低速[X]", 0},
    {L"低速[y]", 0},     {L"低速[Y]", 0},    {L"低速[z]", 0},
    {L"低速[Z]", 0},
};

}  // namespace

std::vector<ColumnEntry> BuildColumnTable(const std::vector<PluginEntry>& plugins) {
    std::vector<ColumnEntry> columns;
    columns.reserve(FIXED_COLUMN_COUNT + plugins.size());
    for (const FixedColumn& fixed : kFixedColumns) columns.push_back({fixed.title, fixed.visible});
    for (const PluginEntry& plugin : plugins) columns.push_back({plugin.checkName, 1});
    return columns;
}

int VisibleToColumnIndex(const std::vector<ColumnEntry>& columns, int visibleIndex) {
    if (visibleIndex < 0) return -1;
    int count = 0;
    for (size_t t = 0; t < columns.size(); ++t) {
        if (columns[t].visible == 0) continue;
        // The count includes this entry: with the default flags, list column 4 is the fifth shown
        // entry, index 11, because 4 to 10 are hidden.
        if (++count == visibleIndex + 1) return static_cast<int>(t);
    }
    return -1;
}

ColumnLayout GetColumnLayout(int t) {
    // A negative index also lands here, so a -1 from VisibleToColumnIndex has to be caught before
    // the call.
    if (t <= 1) return {false, 120};
    if (t == 2) return {false, 60};
    if (t < FIXED_COLUMN_COUNT) return {true, 65};
    return {true, 80};
}

}  // namespace kv
