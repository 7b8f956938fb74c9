// Ribbart: flags full-circle arcs. It has no reference value.
#include "checks/common/CheckFrame.h"

namespace kvcheck {

const char kCheckName[] = u8"360度円弧";
const char kReferenceName[] = "";
const double kReferenceDefault = 0.0;

namespace {

// The sweeps that the reader stores for a full circle: the float nearest to 2 pi in either
// direction when start and end coincide in the plane, and 0 when the end lies on the ray from the
// centre through the start at another distance.
constexpr float kFullTurn = 6.2831854820251465f;

class CFullCircleRule : public CBlockRule {
public:
    bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) override {
        const auto* arc = dynamic_cast<const CKvNcCodeArc*>(program[index]);
        if (!arc) return false;
        const double sweep = arc->sweepAngle;
        return sweep == 0.0 || sweep == kFullTurn || sweep == -kFullTurn;
    }
};

}  // namespace

std::unique_ptr<CBlockRule> MakeBlockRule(double /*referenceValue*/) {
    return std::make_unique<CFullCircleRule>();
}

}  // namespace kvcheck
