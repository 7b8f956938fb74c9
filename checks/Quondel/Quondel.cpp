// Quondel: flags arcs whose swept angle, either way round, reaches the reference angle in degrees.
#include <cmath>

#include "checks/common/CheckFrame.h"

namespace kvcheck {

const char kCheckName[] = u8"過大角度円弧";
const char kReferenceName[] = u8"過大角度[deg]";
const double kReferenceDefault = 359.0;

namespace {

class CLargeAngleRule : public CBlockRule {
public:
    explicit CLargeAngleRule(double referenceDegrees)
        : m_limit(referenceDegrees * 3.141592653589793 / 180.0) {}

    bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) override {
        const auto* arc = dynamic_cast<const CKvNcCodeArc*>(program[index]);
        if (!arc) return false;
        return std::fabs(static_cast<double>(arc->sweepAngle)) >= m_limit;
    }

private:
    double m_limit;  // radians
};

}  // namespace

std::unique_ptr<CBlockRule> MakeBlockRule(double referenceValue) {
    return std::make_unique<CLargeAngleRule>(referenceValue);
}

}  // namespace kvcheck
