// Tessolm: flags very short straight moves, every G00 and G01 line whose length is at most the
// reference value, except the program's first motion block.
#include "checks/common/CheckFrame.h"

namespace kvcheck {

const char kCheckName[] = u8"微小長さ直線";
const char kReferenceName[] = u8"微小長さ";
const double kReferenceDefault = 0.001;

namespace {

class CShortLineRule : public CBlockRule {
public:
    explicit CShortLineRule(double referenceValue) : m_maxLength(referenceValue) {}

    bool IsFlagged(const CKvNcCodePtrArray& program, std::size_t index) override {
        const CKvNcCode* block = program[index];
        // The first motion block, line or arc, starts from wherever the machine happens to be, so
        // its length says nothing about the program; it is skipped untested.
        if (m_firstMotionPending && block->GetType() != NCTYPE_PLAIN) {
            m_firstMotionPending = false;
            return false;
        }
        const auto* line = dynamic_cast<const CKvNcCodeLine*>(block);
        if (!line) return false;
        const NcPoint start = GetBlockStartPoint(index, program);
        const float length = line->GetLength(&start);
        return length <= m_maxLength;
    }

private:
    double m_maxLength;
    bool m_firstMotionPending = true;
};

}  // namespace

std::unique_ptr<CBlockRule> MakeBlockRule(double referenceValue) {
    return std::make_unique<CShortLineRule>(referenceValue);
}

}  // namespace kvcheck
