/*
 * Works out independently which blocks of a program a check should flag and returns their indices
 * in ascending order. One loop takes each block's start from the end of the block before it, or
 * from the machining start point for block 0. The text in library then selects a single rule, and
 * an unknown name flags nothing.
 */
#include "tests/checks/ExpectedHits.h"

#include <cmath>

namespace kvtest {

std::vector<uint32_t> ExpectedHits(const std::string& library, const CKvNcCodePtrArray& program,
                                   double reference) {
    std::vector<uint32_t> hits;
    // Stays at program.size() if no block moves. If the first motion is an arc, no line is exempt
    // from the length rule.
    std::size_t firstMotion = program.size();
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (program[i]->GetType() != NCTYPE_PLAIN) {
            firstMotion = i;
            break;
        }
    }
    for (std::size_t i = 0; i < program.size(); ++i) {
        const CKvNcCode& block = *program[i];
        const NcPoint start = i == 0 ? program.machiningStartPoint : program[i - 1]->endPoint;
        const int type = block.GetType();
        const double sweep =
            type == NCTYPE_ARC ? static_cast<const CKvNcCodeArc&>(block).sweepAngle : 0.0;
        bool flagged = false;
        if (library == "Tessolm") {
            flagged =
                type == NCTYPE_LINE && i != firstMotion && block.GetLength(&start) <= reference;
        } else if (library == "Ribbart") {
            // The constant is the float nearest 2 pi, widened to double, so a stored full turn
            // compares equal without a tolerance.
            flagged = type == NCTYPE_ARC &&
                      (sweep == 0.0 || std::fabs(sweep) == 6.2831854820251465);
        } else if (library == "Quondel") {
            flagged = type == NCTYPE_ARC && std::fabs(sweep) * 180.0 >= reference * M_PI;
        } else if (library == "Zumbric") {
            NcPoint min{}, max{};
            block.GetBoundingBox(&start, &min, &max);
            flagged = type != NCTYPE_PLAIN && max.z >= reference;
        } else if (library == "Sulvane") {
            flagged = type != NCTYPE_PLAIN && block.feedrate <= reference;
        }
        if (flagged) hits.push_back(static_cast<uint32_t>(i));
    }
    return hits;
}

}  // namespace kvtest
