// The frame that every check plug-in shares: the two exports (analysis/KvPlugin.h) are written once
// here, and each plug-in supplies only its three constants and its rule.
#pragma once

#include <cstddef>
#include <memory>

#include "analysis/KvPlugin.h"
#include "model/KvNcCode.h"

namespace kvcheck {

// Supplied by each plug-in: the check's display name and the name of its reference value (empty
// when the check has none), both NUL-terminated UTF-8, and the default reference value.
extern const char kCheckName[];
extern const char kReferenceName[];
extern const double kReferenceDefault;

// A check's rule over one program. A new rule is made for every CheckNcCode call, so that it may
// keep what it derives from the reference value or from the blocks it has already seen.
class CBlockRule {
public:
    virtual ~CBlockRule() = default;
    // True when block index of program breaks the rule. Called once per block, in index order,
    // for every index below the block count.
    virtual bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) = 0;
};

// Supplied by each plug-in: its rule for one call with this reference value.
std::unique_ptr<CBlockRule> MakeBlockRule(double referenceValue);

// The position at which block index starts: the program's machining start point for block 0,
// otherwise the end point of the block before. Throws std::out_of_range when index - 1 is not a
// block index.
NcPoint GetBlockStartPoint(std::size_t index, const CKvNcCodePtrArray& program);

}  // namespace kvcheck
