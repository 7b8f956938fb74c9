// Cell texts and colours, asked for by the list model whenever a cell is drawn.
#include <wx/dataview.h>

#include "app/KavrelView.h"
#include "app/ListCells.h"

namespace {

// Channels are cut out of the number from the low byte up: 0x99FFCC gives red 0xCC, green 0xFF and
// blue 0x99.
wxColour FromColorRef(uint32_t colour) {
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

}  // namespace

// The size counts a terminator, so n lets n - 1 UTF-16 units through; the CSV export therefore
// passes its cell limit plus one.
std::wstring CKavrelView::OnGetDispInfo(unsigned int row, int subItem, size_t bufferChars) const {
    const AnalyzeItem* item = GetRowItem(static_cast<int>(row));
    if (!item || bufferChars == 0) return std::wstring();
    const int t = VisibleToColumnIndex(subItem);
    return kv::TruncateCellText(kv::GetCellText(*item, t, TimeFormat), bufferChars);
}

// GetCellColours takes the record lock itself, so none may be held here. Without a record, attr
// stays untouched.
bool CKavrelView::OnCustomDraw(unsigned int row, int subItem, wxDataViewItemAttr& attr) const {
    const AnalyzeItem* item = GetRowItem(static_cast<int>(row));
    if (!item) return false;
    const kv::CellColours colours = kv::GetCellColours(*item, VisibleToColumnIndex(subItem));
    attr.SetBackgroundColour(FromColorRef(colours.background));
    attr.SetColour(FromColorRef(colours.text));
    return true;
}
