// Each check's rule computed apart from the plug-ins, for comparing them on random programs: the
// geometry is the host's own (GetLength, GetBoundingBox), the choice of blocks and the comparisons
// are redone here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/KvNcCode.h"

namespace kvtest {

// The indices that the plug-in built as library should flag in program with reference.
std::vector<uint32_t> ExpectedHits(const std::string& library, const CKvNcCodePtrArray& program,
                                   double reference);

}  // namespace kvtest
