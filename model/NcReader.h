// The NC program reader: one block per piece of text that a 260-byte line read yields (a whole
// line of up to 258 characters, else the next 259 bytes of it), with the modal state carried from
// line to line and arcs resolved from I, J and K about the block's start point.
#pragma once

#include "model/KvNcCode.h"
#include "platform/TextFile.h"

// Reads the file at path (ANSI code page, text mode) into program, whose machine settings are
// already set. 1: at least one block read; 0: stopped by ContinueCallback; -1: no path or program,
// the file cannot be opened or holds no byte, or memory ran out while a block was made. On 0 and
// -1 the program is empty.
int ParseNcFile(const char* path, CKvNcCodePtrArray* program);

// The line loop on a file open for reading: counts the pieces, rewinds, then makes one block per
// piece, asking ContinueCallback before each one (and while counting, before every 64 KiB). 1
// done, 0 stopped, -1 failed (no file or program, an empty file, out of memory); on 0 and -1 the
// program is empty. Leaves the file open.
int ReadNcProgram(kv::TextFileReader* file, CKvNcCodePtrArray* program);
