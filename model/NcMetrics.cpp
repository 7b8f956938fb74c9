#include "model/NcMetrics.h"

#include <cfloat>

namespace {

// Blocks are read ahead of their visit: they lie scattered over the heap, between their texts, and
// a pass is bound by fetching them rather than by its arithmetic.
constexpr size_t kPrefetchDistance = 16;

// Calls visit(block, mode, start point) for every block of the program with a motion mode.
template <typename Visit>
void ForEachMotionBlock(const CKvNcCodePtrArray& program, Visit visit) {
    const NcPoint* start = &program.machiningStartPoint;
    const size_t n = program.size();
    CKvNcCode* const* blocks = program.data();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetchDistance < n) __builtin_prefetch(blocks[i + kPrefetchDistance]);
        const CKvNcCode* block = blocks[i];
        const int mode = GetMotionModeIndex(block->modalFlags);
        if (mode >= 0) visit(*block, mode, *start);
        start = &block->endPoint;
    }
}

float GetTime(const CKvNcCode& block, const NcPoint& start) {
    if (block.feedrate == 0.0f) return 0.0f;
    const double length = block.GetLength(&start);
    return static_cast<float>(length / block.feedrate * 60.0);
}

// Extents of N groups, filled from bounding boxes.
template <size_t N>
struct Extents {
    float min[3][N];
    float max[3][N];
    Extents() {
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < N; ++i) {
                min[a][i] = FLT_MAX;
                max[a][i] = -FLT_MAX;
            }
    }
    void Widen(size_t i, const NcPoint& lo, const NcPoint& hi) {
        const float l[3] = {lo.x, lo.y, lo.z};
        const float h[3] = {hi.x, hi.y, hi.z};
        for (int a = 0; a < 3; ++a) {
            // Selections rather than branches: see Widen of the blocks.
            min[a][i] = l[a] < min[a][i] ? l[a] : min[a][i];
            max[a][i] = h[a] > max[a][i] ? h[a] : max[a][i];
        }
    }
    template <typename Values>
    void Store(Values& minX, Values& maxX, Values& minY, Values& maxY, Values& minZ,
               Values& maxZ) const {
        for (size_t i = 0; i < N; ++i) {
            minX[i] = min[0][i];
            minY[i] = min[1][i];
            minZ[i] = min[2][i];
            maxX[i] = max[0][i];
            maxY[i] = max[1][i];
            maxZ[i] = max[2][i];
        }
    }
};

}  // namespace

float ModeValues::Min() const {
    float r = values[0];
    for (int k = 1; k < 4; ++k)
        if (values[k] < r) r = values[k];
    return r;
}

float ModeValues::Max() const {
    float r = values[0];
    for (int k = 1; k < 4; ++k)
        if (values[k] > r) r = values[k];
    return r;
}

int GetMotionModeIndex(uint32_t modalFlags) {
    // The first of G00, G01, G02, G03 that is set, by the four motion bits: a lookup in place of
    // four branches that the mix of modes in a program would keep mispredicting.
    static constexpr signed char kFirstMode[16] = {-1, 0, 1, 0, 2, 0, 1, 0,
                                                   3,  0, 1, 0, 2, 0, 1, 0};
    return kFirstMode[modalFlags & MODAL_MOTION_MASK];
}

int GetSpeedClassIndex(const CKvNcCode& block, const float speedBound[2]) {
    const float feed = block.feedrate;
    const int byFeed = feed < speedBound[0] ? 2 : feed < speedBound[1] ? 1 : 0;
    return (block.modalFlags & MODAL_G00) ? 0 : byFeed;
}

ModeValues GetTimeByMode(const CKvNcCodePtrArray& program) {
    ModeValues sums = {};
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int mode, const NcPoint& start) {
        sums[mode] += GetTime(block, start);
    });
    return sums;
}

SpeedClassValues GetTimeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]) {
    SpeedClassValues sums = {};
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int, const NcPoint& start) {
        sums[GetSpeedClassIndex(block, speedBound)] += GetTime(block, start);
    });
    return sums;
}

ModeValues GetLengthByMode(const CKvNcCodePtrArray& program) {
    ModeValues sums = {};
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int mode, const NcPoint& start) {
        sums[mode] += block.GetLength(&start);
    });
    return sums;
}

SpeedClassValues GetLengthBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]) {
    SpeedClassValues sums = {};
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int, const NcPoint& start) {
        sums[GetSpeedClassIndex(block, speedBound)] += block.GetLength(&start);
    });
    return sums;
}

void GetRangeByMode(const CKvNcCodePtrArray& program, ModeValues& minX, ModeValues& maxX,
                    ModeValues& minY, ModeValues& maxY, ModeValues& minZ, ModeValues& maxZ) {
    Extents<4> extents;
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int mode, const NcPoint& start) {
        NcPoint lo, hi;
        block.GetBoundingBox(&start, &lo, &hi);
        extents.Widen(static_cast<size_t>(mode), lo, hi);
    });
    extents.Store(minX, maxX, minY, maxY, minZ, maxZ);
}

void GetRangeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2],
                     SpeedClassValues& minX, SpeedClassValues& maxX, SpeedClassValues& minY,
                     SpeedClassValues& maxY, SpeedClassValues& minZ, SpeedClassValues& maxZ) {
    Extents<3> extents;
    ForEachMotionBlock(program, [&](const CKvNcCode& block, int, const NcPoint& start) {
        NcPoint lo, hi;
        block.GetBoundingBox(&start, &lo, &hi);
        extents.Widen(static_cast<size_t>(GetSpeedClassIndex(block, speedBound)), lo, hi);
    });
    extents.Store(minX, maxX, minY, maxY, minZ, maxZ);
}
