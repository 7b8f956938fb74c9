// Zumbric: flags moves, lines and arcs, whose highest Z reaches the reference value.
#include "checks/common/CheckFrame.h"

namespace kvcheck {

// Judges each motion block by the top of its own bounding box, keeping no state from one block to
// the next.
const char kCheckName[] = u8"最大Z違反";
const char kReferenceName[] = u8"最大Z";
const double kReferenceDefault = 1000.0;

namespace {

class CMaxZRule : public CBlockRule {
public:
    explicit CMaxZRule(double referenceValue) : m_maxZ(referenceValue) {}

    bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) override {
        const CKvNcCode* block = program[index];
        // A plain block's box is just its end point, so without this exit it could reach the limit
        // without moving.
        if (block->GetType() == NCTYPE_PLAIN) return false;
        const NcPoint start = GetBlockStartPoint(index, program);
        NcPoint min = {0.0f, 0.0f, 0.0f};
        NcPoint max = {0.0f, 0.0f, 0.0f};
        block->GetBoundingBox(&start, &min, &max);
        // The box takes in the start point, so an XY arc descending from Z 1000 to 50 is flagged
        // at reference 1000.
        return max.z >= m_maxZ;
    }

private:
    double m_maxZ;
};

}  // namespace

std::unique_ptr<CBlockRule> MakeBlockRule(double referenceValue) {
    return std::make_unique<CMaxZRule>(referenceValue);
}

}  // namespace kvcheck
