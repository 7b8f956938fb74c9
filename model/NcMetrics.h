// Measurements of a parsed program: machining time and travel length per motion mode and per speed
// class, and the X, Y, Z extents reached. A block counts under the first motion bit of its modal
// flags (G00, G01, G02, G03); a block read before any motion mode counts nowhere. Sums are
// accumulated in float in block order. Minima that no block reached hold +FLT_MAX, maxima -FLT_MAX.
#pragma once

#include <cstddef>

#include "model/KvNcCode.h"

// Four values indexed by motion mode: [0] G00, [1] G01, [2] G02, [3] G03.
struct ModeValues {
    float values[4];

    float& operator[](size_t i) { return values[i]; }
    const float& operator[](size_t i) const { return values[i]; }
    // The smallest and the largest of the four, by strict comparisons from index 0 on: a NaN at
    // index 0 is returned, a NaN elsewhere never wins.
    float Min() const;
    float Max() const;
};

// Three values indexed by speed class: [0] high, [1] medium, [2] low.
struct SpeedClassValues {
    float values[3];

    float& operator[](size_t i) { return values[i]; }
    const float& operator[](size_t i) const { return values[i]; }
};

// The motion mode index of modalFlags (0 .. 3), or -1 when no motion bit is set.
int GetMotionModeIndex(uint32_t modalFlags);

// The speed class of a block with a motion mode: G00 is high; else a feed rate below
// speedBound[0] is low, below speedBound[1] medium, otherwise high.
int GetSpeedClassIndex(const CKvNcCode& block, const float speedBound[2]);

// Every figure of the six measurements below, as one pass computes them.
struct ProgramMeasures {
    ModeValues timeByMode;
    SpeedClassValues timeBySpeed;
    ModeValues lengthByMode;
    SpeedClassValues lengthBySpeed;
    ModeValues minXByMode, maxXByMode, minYByMode, maxYByMode, minZByMode, maxZByMode;
    SpeedClassValues minXBySpeed, maxXBySpeed, minYBySpeed, maxYBySpeed, minZBySpeed, maxZBySpeed;
};

// All six measurements in one walk over the blocks, asking each block for its length and its
// bounding box once. Every figure is accumulated in the same order as by its own operation, so
// the results are those of the six operations bit for bit. ContinueCallback is asked before every
// few thousand blocks, as the reader asks it: 1 measured; 0 stopped, measures left as they were.
int MeasureProgram(const CKvNcCodePtrArray& program, const float speedBound[2],
                   ProgramMeasures* measures);

// Time in seconds (length / feed rate * 60, 0 when the feed rate is 0) per motion mode.
ModeValues GetTimeByMode(const CKvNcCodePtrArray& program);
SpeedClassValues GetTimeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]);
// Travel length per motion mode and per speed class.
ModeValues GetLengthByMode(const CKvNcCodePtrArray& program);
SpeedClassValues GetLengthBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]);
// The extents of the blocks' bounding boxes per motion mode and per speed class.
void GetRangeByMode(const CKvNcCodePtrArray& program, ModeValues& minX, ModeValues& maxX,
                    ModeValues& minY, ModeValues& maxY, ModeValues& minZ, ModeValues& maxZ);
void GetRangeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2],
                     SpeedClassValues& minX, SpeedClassValues& maxX, SpeedClassValues& minY,
                     SpeedClassValues& maxY, SpeedClassValues& minZ, SpeedClassValues& maxZ);
