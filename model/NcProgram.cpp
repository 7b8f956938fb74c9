/*
 * Each setter stores its value in the program first, then walks the blocks in order and updates
 * them in place. Arc and feed updates treat each block alone, while the start point walk carries
 * the moved end of one block into the next.
 */
#include "model/NcProgram.h"

void SetArcTolerance(CKvNcCodePtrArray& program, float tolerance) {
    program.arcTolerance = tolerance;
    for (size_t i = 0; i < program.size(); ++i) {
        CKvNcCode* block = program.at(i);
        if (block->GetType() != NCTYPE_ARC) continue;
        // If Tessellate throws, the new tolerance stays stored and the arcs after this one keep
        // their old points.
        if (auto* arc = dynamic_cast<CKvNcCodeArc*>(block)) arc->Tessellate(program.arcTolerance);
    }
}

void SetRapidFeedrate(CKvNcCodePtrArray& program, float feedrate) {
    program.rapidFeedrate = feedrate;
    for (size_t i = 0; i < program.size(); ++i) {
        CKvNcCode* block = program.at(i);
        // This also replaces the 0 that the reader gives plain G00 blocks.
        if (block->modalFlags & MODAL_G00) block->feedrate = program.rapidFeedrate;
    }
}

void SetMachiningStartPoint(CKvNcCodePtrArray& program, NcPoint point) {
    // Taken before the field is overwritten, or the displacement would be zero.
    const NcPoint d = {point.x - program.machiningStartPoint.x,
                       point.y - program.machiningStartPoint.y,
                       point.z - program.machiningStartPoint.z};
    program.machiningStartPoint = point;
    bool writtenX = false, writtenY = false, writtenZ = false;
    NcPoint prev = program.machiningStartPoint;
    for (size_t i = 0; i < program.size(); ++i) {
        CKvNcCode* block = program.at(i);
        // The block's own words count before its shift is computed, so an absolute axis it writes
        // stays put.
        writtenX = writtenX || (block->wordFlags & WORD_X);
        writtenY = writtenY || (block->wordFlags & WORD_Y);
        writtenZ = writtenZ || (block->wordFlags & WORD_Z);
        NcPoint v;
        const bool absolute = (block->modalFlags & MODAL_G90) != 0;
        if (!absolute && (block->modalFlags & MODAL_G91)) {
            v = d;
        } else {
            // Absolute, or no distance bit: an axis not yet written follows the moved position
            // of the block before. Only an explicit G90 ends the walk.
            if (absolute && writtenX && writtenY && writtenZ) break;
            // With the start moved from X0 to X10, a first G90 block holding only Y5 ends at X0
            // and shifts by 10 - 0 = 10 in X, 0 in Y.
            v.x = writtenX ? 0.0f : prev.x - block->endPoint.x;
            v.y = writtenY ? 0.0f : prev.y - block->endPoint.y;
            v.z = writtenZ ? 0.0f : prev.z - block->endPoint.z;
        }
        block->Offset(&v);
        prev = block->endPoint;
    }
}
