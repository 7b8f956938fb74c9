// A stable merge sort for the rows of the file list. The rows' comparison is not a strict weak
// ordering (values less than 1 apart compare equal, so equality is not transitive); a merge sort
// needs nothing of the comparison but an answer for each pair it asks about, always ends after
// O(n log n) comparisons and keeps the rows that compare equal in their order.
#pragma once

#include <cstddef>
#include <vector>

namespace kv {

// Sorts rows so that no row follows one that it compares before. compare(a, b) is negative when a
// goes first, 0 when the two count as equal, positive when b goes first.
template <class T, class Compare>
void MergeSortRows(std::vector<T>& rows, Compare compare) {
    const size_t n = rows.size();
    if (n < 2) return;
    std::vector<T> buffer(n);
    std::vector<T>* from = &rows;
    std::vector<T>* to = &buffer;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t left = 0; left < n; left += 2 * width) {
            const size_t mid = left + width < n ? left + width : n;
            const size_t right = left + 2 * width < n ? left + 2 * width : n;
            size_t i = left, j = mid, out = left;
            while (i < mid && j < right) {
                // Taking the left row on a tie keeps the sort stable.
                if (compare((*from)[j], (*from)[i]) < 0) (*to)[out++] = (*from)[j++];
                else (*to)[out++] = (*from)[i++];
            }
            while (i < mid) (*to)[out++] = (*from)[i++];
            while (j < right) (*to)[out++] = (*from)[j++];
        }
        std::vector<T>* swap = from;
        from = to;
        to = swap;
    }
    if (from != &rows) rows.swap(*from);
}

}  // namespace kv
