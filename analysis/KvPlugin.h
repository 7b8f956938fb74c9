// The boundary between the program and a check plug-in. A plug-in is a shared library that exports
// exactly these two functions, looked up by name. Everything that a plug-in returns lives in
// movable, zero-filled global memory that the plug-in allocates and leaves unlocked, and that the
// host locks, reads, unlocks and frees. Texts are in the ANSI code page of this platform (UTF-8);
// hit indices are unsigned 32-bit positions in the program's block array, ascending.
// The plug-in reads the host's program and blocks in place (model/KvNcCode.h).
#pragma once

#include <cstdint>

#include "model/KvNcCode.h"
#include "platform/GlobalMemory.h"

using kv::HGLOBAL;

#define KV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Answers the check's display name and the name of its reference value (an empty text: the check
// has none) as new text blocks, and its default reference value. 1 filled; 0 when any pointer is
// null, and then nothing is written.
using GetPluginInfoProc = int (*)(HGLOBAL* checkName, HGLOBAL* referenceName,
                                  double* referenceDefault);

// Flags the blocks of program that break the check's rule. Sets *hitCount to the number of flagged
// blocks and, when there are any, *hitIndices to a new block of that many indices. 1 done; -1 when
// any pointer is null (nothing written) or the hit block cannot be allocated.
using CheckNcCodeProc = int (*)(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                HGLOBAL* hitIndices, double referenceValue);

constexpr const char* kGetPluginInfoName = "GetPluginInfo";
constexpr const char* kCheckNcCodeName = "CheckNcCode";
