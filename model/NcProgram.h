// The program-level setters: each sets one machine setting of a program and brings the blocks it
// already holds in line with it. On an empty program they set the field and nothing else.
#pragma once

#include "model/KvNcCode.h"

// Sets arcTolerance and re-tessellates every arc with it; a tolerance of 0 or less keeps the
// points the arcs hold. Passes on the exceptions of CKvNcCodeArc::Tessellate.
void SetArcTolerance(CKvNcCodePtrArray& program, float tolerance);

// Sets rapidFeedrate and gives it to every block read under G00, plain blocks included.
void SetRapidFeedrate(CKvNcCodePtrArray& program, float feedrate);

// Sets machiningStartPoint and moves the blocks that depend on it: incremental blocks by the whole
// displacement, absolute ones (and those without a distance bit) on each axis that no line has
// written yet. The walk ends at the first absolute block once all three axes have been written.
void SetMachiningStartPoint(CKvNcCodePtrArray& program, NcPoint point);
