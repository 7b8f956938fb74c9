// Sulvane: flags moves, lines and arcs, whose feed rate is at most the reference value.
#include "checks/common/CheckFrame.h"

namespace kvcheck {

const char kCheckName[] = u8"微小送り速度";
const char kReferenceName[] = u8"微小送り速度[mm/min]";
const double kReferenceDefault = 1.0;

namespace {

class CSmallFeedRule : public CBlockRule {
public:
    explicit CSmallFeedRule(double referenceValue) : m_minFeed(referenceValue) {}

    bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) override {
        const CKvNcCode* block = program[index];
        if (block->GetType() == NCTYPE_PLAIN) return false;
        return block->feedrate <= m_minFeed;
    }

private:
    double m_minFeed;
};

}  // namespace

std::unique_ptr<CBlockRule> MakeBlockRule(double referenceValue) {
    return std::make_unique<CSmallFeedRule>(referenceValue);
}

}  // namespace kvcheck
