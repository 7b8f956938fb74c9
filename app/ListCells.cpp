#include "app/ListCells.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <mutex>

#include "app/ColumnTable.h"
#include "model/NcGeometry.h"
#include "platform/FileSystem.h"

namespace kv {

// SortByListColumn sets this before it starts the merge. It must not change during a sort, or
// comparisons within one pass would contradict each other.
int g_sortDirection = 0;

namespace {

// First table index of each figure group. Times and lengths each run as total, four modes, three
// speed classes: 3, 4 to 7, 8 to 10, then 11, 12 to 15, 16 to 18. Extents come in sixes: the
// totals from 19, four modes from 25, three classes from 49 to 66. Moving a group means changing
// the offsets in GetCellFigure too.
constexpr int kTimeFirst = 3;
constexpr int kLengthFirst = 11;
constexpr int kTotalExtentFirst = 19;
constexpr int kModeExtentFirst = 25;
constexpr int kSpeedExtentFirst = 49;

// Hit lists of plug-in p, or null when the row holds none for it.
const std::vector<uint32_t>* HitList(const AnalyzeItem& item, int t) {
    // Plug-in columns follow the fixed ones, so index FIXED_COLUMN_COUNT is plug-in 0. The result
    // points into the record, so the record lock must last as long as the pointer is used.
    const int p = t - FIXED_COLUMN_COUNT;
    if (p < 0 || static_cast<size_t>(p) >= item.hits.size()) return nullptr;
    return &item.hits[static_cast<size_t>(p)];
}

// Added in double and rounded to float once at the end, so that small values are not lost at each
// step.
float SumOfModes(const ModeValues& values) {
    double sum = values[0];
    for (int m = 1; m < 4; ++m) sum = AddInOrder(sum, static_cast<double>(values[m]));
    return static_cast<float>(sum);
}

// The per-mode group of extent kind k (0 min X, 1 max X, 2 min Y, 3 max Y, 4 min Z, 5 max Z).
const ModeValues& ModeExtent(const AnalyzeItem& item, int k) {
    // Callers pass k from 0 to 5, so the default case stands for 5 alone.
    switch (k) {
    case 0: return item.minXByMode;
    case 1: return item.maxXByMode;
    case 2: return item.minYByMode;
    case 3: return item.maxYByMode;
    case 4: return item.minZByMode;
    default: return item.maxZByMode;
    }
}

const SpeedClassValues& SpeedExtent(const AnalyzeItem& item, int k) {
    switch (k) {
    case 0: return item.minXBySpeed;
    case 1: return item.maxXBySpeed;
    case 2: return item.minYBySpeed;
    case 3: return item.maxYBySpeed;
    case 4: return item.minZBySpeed;
    default: return item.maxZBySpeed;
    }
}

// Even kinds are minima and odd ones maxima. This decides which marker value FigureText shows as
// N/A.
FigureKind ExtentKind(int k) { return k % 2 == 0 ? FIGURE_EXTENT_MIN : FIGURE_EXTENT_MAX; }

// Shorter numbers are padded on the left to nine characters: 12.5 becomes two spaces and 12.5000.
// The largest float needs about 45 characters, well within the buffer.
std::wstring FormatFixed(float value) {
    wchar_t buffer[128];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%9.4f", static_cast<double>(value));
    return buffer;
}

// Whole seconds of a time: the value converted to int as the processor's truncating conversion
// converts it, toward zero. Where int cannot hold the result (an infinity, a NaN, a finite time
// of 2^31 s or more, or below -2^31 s) that conversion answers INT_MIN for every value; a C++ cast
// would be undefined there, so the range is tested first. Such a time reads "596523:14:08" or
// "-2147483648".
int WholeSeconds(float value) {
    const double seconds = std::trunc(static_cast<double>(value));
    if (!(seconds >= -2147483648.0 && seconds < 2147483648.0)) return INT_MIN;
    return static_cast<int>(seconds);
}

std::wstring FormatInt(long long value) {
    wchar_t buffer[32];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%lld", value);
    return buffer;
}

std::wstring FigureText(const CellFigure& figure, int timeFormat) {
    switch (figure.kind) {
    case FIGURE_TIME: {
        const int seconds = WholeSeconds(figure.value);
        // A negative count wraps when it becomes unsigned: the INT_MIN of a broken figure is
        // 2147483648 seconds and reads 596523:14:08, while the plain format shows -2147483648.
        if (timeFormat == 0) return FormatHms(static_cast<unsigned int>(seconds));
        return FormatInt(seconds);
    }
    case FIGURE_EXTENT_MIN:
        // FLT_MAX marks a minimum that no block has lowered, and -FLT_MAX a maximum none has
        // raised. The markers are stored, not calculated, so exact comparison works. A total shows
        // N/A only when all four modes still hold the marker.
        if (figure.value == FLT_MAX) return L"N/A";
        return FormatFixed(figure.value);
    case FIGURE_EXTENT_MAX:
        if (figure.value == -FLT_MAX) return L"N/A";
        return FormatFixed(figure.value);
    case FIGURE_LENGTH:
    default:
        return FormatFixed(figure.value);
    }
}

// The difference a - b of two figures in double precision, truncated toward zero and kept inside
// +-2147483647, so that its negation for a descending sort cannot overflow.
int CompareFigures(float a, float b) {
    // Truncation makes equality non-transitive: 0 equals 0.6 and 0.6 equals 1.2, yet 1.2 against 0
    // gives 1. This is why the rows need a sort that tolerates it.
    const double difference = std::trunc(static_cast<double>(a) - static_cast<double>(b));
    // Reached when a figure is NaN or both are the same infinity; such pairs count as equal.
    if (std::isnan(difference)) return 0;
    if (difference >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (difference <= -static_cast<double>(INT_MAX)) return -INT_MAX;
    return static_cast<int>(difference);
}

// Appends the UTF-16 code units of one character folded to lower case.
void AppendFoldedUnits(wchar_t c, unsigned units[2], int* count) {
    const unsigned folded = static_cast<unsigned>(std::towlower(static_cast<wint_t>(c)));
    // Only characters beyond U+FFFF need a surrogate pair: 0x10428 leaves v = 0x428 and gives
    // 0xD801, 0xDC28.
    if (folded > 0xFFFF && folded <= 0x10FFFF) {
        const unsigned v = folded - 0x10000;
        units[0] = 0xD800 + (v >> 10);
        units[1] = 0xDC00 + (v & 0x3FF);
        *count = 2;
    } else {
        units[0] = folded;
        *count = 1;
    }
}

}  // namespace

// 3661 seconds give 01:01:01, and 360000 give 100:00:00.
std::wstring FormatHms(unsigned int seconds) {
    const unsigned int hours = seconds / 3600;
    const unsigned int minutes = (seconds % 3600) / 60;
    const unsigned int rest = seconds % 60;
    wchar_t buffer[32];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%02u:%02u:%02u", hours, minutes, rest);
    return buffer;
}

// When the result is false, the figure is left unset, so callers must test it or pass an index
// known to be in range.
bool GetCellFigure(const AnalyzeItem& item, int t, CellFigure* figure) {
    if (t == kTimeFirst) {
        *figure = {SumOfModes(item.timeByMode), FIGURE_TIME};
    } else if (t > kTimeFirst && t < kTimeFirst + 5) {
        *figure = {item.timeByMode[t - 4], FIGURE_TIME};
    } else if (t >= kTimeFirst + 5 && t < kLengthFirst) {
        *figure = {item.timeBySpeed[t - 8], FIGURE_TIME};
    } else if (t == kLengthFirst) {
        *figure = {SumOfModes(item.lengthByMode), FIGURE_LENGTH};
    } else if (t > kLengthFirst && t < kLengthFirst + 5) {
        *figure = {item.lengthByMode[t - 12], FIGURE_LENGTH};
    } else if (t >= kLengthFirst + 5 && t < kTotalExtentFirst) {
        *figure = {item.lengthBySpeed[t - 16], FIGURE_LENGTH};
    } else if (t >= kTotalExtentFirst && t < kModeExtentFirst) {
        const int k = t - kTotalExtentFirst;
        // The total is derived from the four modes on each call; no total is stored that could
        // fall out of step.
        const ModeValues& group = ModeExtent(item, k);
        *figure = {k % 2 == 0 ? group.Min() : group.Max(), ExtentKind(k)};
    } else if (t >= kModeExtentFirst && t < kSpeedExtentFirst) {
        // Six kinds per mode: index 38 is 13 past the start, so k = 1 and m = 2, the greatest X of
        // mode 2.
        const int k = (t - kModeExtentFirst) % 6;
        const int m = (t - kModeExtentFirst) / 6;
        *figure = {ModeExtent(item, k)[m], ExtentKind(k)};
    } else if (t >= kSpeedExtentFirst && t < FIXED_COLUMN_COUNT) {
        // Same split by speed class: the last index, 66, is 17 past the start, giving k = 5 and c
        // = 2.
        const int k = (t - kSpeedExtentFirst) % 6;
        const int c = (t - kSpeedExtentFirst) / 6;
        *figure = {SpeedExtent(item, k)[c], ExtentKind(k)};
    } else {
        return false;
    }
    return true;
}

std::wstring GetCellText(const AnalyzeItem& item, int t, int timeFormat) {
    if (t < 0) return std::wstring();
    // The returned string is built before the lock is released, so the caller gets a copy that a
    // worker can no longer change.
    if (t <= 2 || t >= FIXED_COLUMN_COUNT) {
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        // A name whose bytes are not UTF-8 shows as they read in CP932.
        if (t == 0) return PathForDisplay(item.folder);
        if (t == 1) return PathForDisplay(item.fileName);
        if (t == 2) return item.status;
        const std::vector<uint32_t>* hits = HitList(item, t);
        return hits ? FormatInt(static_cast<long long>(hits->size())) : std::wstring();
    }
    CellFigure figure;
    if (!GetCellFigure(item, t, &figure)) return std::wstring();
    return FigureText(figure, timeFormat);
}

std::wstring TruncateCellText(const std::wstring& text, size_t bufferChars) {
    if (bufferChars == 0) return std::wstring();
    // The buffer counts UTF-16 code units: a character beyond U+FFFF takes two of them, and one
    // that does not fit whole is left out rather than cut in half.
    const size_t room = bufferChars - 1;
    size_t units = 0, kept = 0;
    for (; kept < text.size(); ++kept) {
        // With room for 3 units, two plain characters followed by one beyond U+FFFF would need 4,
        // so only the first two are kept.
        const size_t width = static_cast<unsigned long>(text[kept]) > 0xFFFF ? 2 : 1;
        if (units + width > room) break;
        units += width;
    }
    return text.substr(0, kept);
}

int CompareTextNoCase(const std::wstring& a, const std::wstring& b) {
    // i and j point at the next character, pa and pb at the next unit of the folded character in
    // ua and ub. A unit count of 0 after a refill marks the end of that text.
    size_t i = 0, j = 0;
    unsigned ua[2], ub[2];
    int na = 0, nb = 0, pa = 0, pb = 0;
    for (;;) {
        // Each side refills only when its units are used up, so a pair on one side can be compared
        // with two single units on the other. The zero start values force a refill on the first
        // pass.
        if (pa == na) {
            if (i == a.size()) na = 0;
            else AppendFoldedUnits(a[i++], ua, &na);
            pa = 0;
        }
        if (pb == nb) {
            if (j == b.size()) nb = 0;
            else AppendFoldedUnits(b[j++], ub, &nb);
            pb = 0;
        }
        const bool endA = na == 0, endB = nb == 0;
        // A text that is a prefix of the other goes first: "ab" before "abc".
        if (endA || endB) return endA && endB ? 0 : (endA ? -1 : 1);
        const unsigned ca = ua[pa++], cb = ub[pb++];
        // Units are compared, not characters, so one beyond U+FFFF, starting with a unit from
        // 0xD800, sorts before U+FF21.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int CompareItems(const AnalyzeItem* a, const AnalyzeItem* b, int t) {
    int result = 0;
    if (t == 0) {
        result = CompareTextNoCase(a->folder, b->folder);
    } else if (t == 1) {
        result = CompareTextNoCase(a->fileName, b->fileName);
    } else if (t == 2) {
        result = CompareTextNoCase(a->status, b->status);
    } else if (t > 2 && t < FIXED_COLUMN_COUNT) {
        CellFigure fa, fb;
        // The results need no test, as the branch admits exactly the indices GetCellFigure knows.
        GetCellFigure(*a, t, &fa);
        GetCellFigure(*b, t, &fb);
        result = CompareFigures(fa.value, fb.value);
    } else {
        // Hit counts; a column outside the table or a missing hit list counts as 0 hits.
        const std::vector<uint32_t>* ha = t >= 0 ? HitList(*a, t) : nullptr;
        const std::vector<uint32_t>* hb = t >= 0 ? HitList(*b, t) : nullptr;
        const long long na = ha ? static_cast<long long>(ha->size()) : 0;
        const long long nb = hb ? static_cast<long long>(hb->size()) : 0;
        result = static_cast<int>(na - nb);
    }
    // Figures can be negated without overflow because CompareFigures never returns INT_MIN.
    return g_sortDirection != 0 ? -result : result;
}

CellColours GetCellColours(const AnalyzeItem& item, int t) {
    constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
    constexpr uint32_t kBlue = 0xFF0000, kRed = 0x0000FF;
    // A negative index also ends here and gets plain black on white.
    if (t <= 1) return {kWhite, kBlack};
    if (t == 2) {
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        // Any status other than the analysed text is red, so waiting rows are red as well.
        return {0xCCFFFF, item.status == kStatusAnalyzed ? kBlue : kRed};
    }
    if (t < kLengthFirst) return {0xCCFFCC, kBlack};
    if (t < kTotalExtentFirst) return {0x99FFCC, kBlack};
    if (t < FIXED_COLUMN_COUNT) return {0xFFECCC, kBlack};
    std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
    const std::vector<uint32_t>* hits = HitList(item, t);
    // A missing hit list is coloured like an empty one, blue.
    return {0xFFFFCC, hits && !hits->empty() ? kRed : kBlue};
}

}  // namespace kv
