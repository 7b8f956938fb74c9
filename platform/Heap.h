// Heap settings for a process that reads one large program after another.
#pragma once

namespace kv {

// Keeps the memory that one analysed file released for the next one instead of handing it back to
// the system and faulting it in again: freed heap memory up to 256 MB stays with the process, and
// blocks up to 32 MB (the block array of a program of four million lines) come from the heap, and
// the million small blocks of a released program are merged as they are freed. All threads share
// that heap. Call once at start-up, before other threads run.
void KeepHeapBetweenFiles();

// Gives the freed heap memory that the process keeps back to the system, for when no file follows
// for a while: the end or the stop of an analysis run.
void GiveFreeHeapBack();

}  // namespace kv
