#include "platform/Heap.h"

#include <malloc.h>

namespace kv {

void KeepHeapBetweenFiles() {
    // Fixed values also end the allocator's own adjustment of both thresholds, which otherwise
    // follows the largest block freed and trims the heap down after every program.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Small blocks are merged with their free neighbours as they are freed. Fast bins would defer
    // that to one pass over every block of the program released, three times slower in all.
    mallopt(M_MXFAST, 0);
    // Every thread allocates from the one heap that the thresholds above govern. A thread's own
    // arena keeps the free space at the top of its first 64 MB region resident whatever is
    // trimmed, so the memory that a worker thread freed could never all go back.
    mallopt(M_ARENA_MAX, 1);
}

void GiveFreeHeapBack() {
    // The free top of the heap and the free pages inside it.
    malloc_trim(0);
}

}  // namespace kv
