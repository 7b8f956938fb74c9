// The NC program reader: one block per piece of text that a 260-byte line read yields (a whole
// line of up to 258 characters, else the next 259 bytes of it), with the modal state carried from
// line to line and arcs resolved from I, J and K about the block's start point.
#pragma once

#include <cstddef>
#include <vector>

#include "model/KvNcCode.h"
#include "platform/Encoding.h"
#include "platform/TextFile.h"

// A block whose text lies where the reader cut a line longer than a piece: the text continues the
// line of the block before it (kv::kTextCutAtStart), its line goes on in the next block
// (kv::kTextCutAtEnd), or both. The blocks keep no such mark of their own: their layout is shared
// with the plug-ins.
struct NcTextCut {
    size_t block;    // index of the block in the program
    unsigned edges;  // kv::TextCut bits
};

// The kv::TextCut bits of block in cuts (ordered by block, as the reader makes them); kv::kTextWhole
// for a block that cuts does not name.
unsigned NcTextCutOf(const std::vector<NcTextCut>& cuts, size_t block);

// Reads the file at path (ANSI code page, text mode) into program, whose machine settings are
// already set. 1: at least one block read; 0: stopped by ContinueCallback; -1: no path or program,
// the file cannot be opened or holds no byte, or memory ran out while a block was made. On 0 and
// -1 the program is empty. With cuts, it receives the blocks whose texts lie at a cut line, in
// block order (empty on 0 and -1).
int ParseNcFile(const char* path, CKvNcCodePtrArray* program,
                std::vector<NcTextCut>* cuts = nullptr);

// The line loop on a file open for reading: counts the pieces, rewinds, then makes one block per
// piece, asking ContinueCallback before each one (and while counting, before every 64 KiB). 1
// done, 0 stopped, -1 failed (no file or program, an empty file, out of memory); on 0 and -1 the
// program is empty. Leaves the file open. cuts as for ParseNcFile.
int ReadNcProgram(kv::TextFileReader* file, CKvNcCodePtrArray* program,
                  std::vector<NcTextCut>* cuts = nullptr);
