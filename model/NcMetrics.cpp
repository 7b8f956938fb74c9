#include "model/NcMetrics.h"

#include <atomic>
#include <cfloat>
#include <memory>
#include <new>
#include <typeinfo>

#include "model/NcGeometry.h"
#include "model/Parallel.h"
#include "model/StopSignal.h"

namespace {

// Blocks are read ahead of their visit: they lie scattered over the heap, between their texts, and
// a pass is bound by fetching them rather than by its arithmetic.
constexpr size_t kPrefetchDistance = 16;

// A program of this many blocks or more is measured by several threads.
constexpr size_t kParallelBlocks = 65536;

// A measurement that can be stopped asks ContinueCallback before every this many blocks (a power
// of two).
constexpr size_t kStopTestBlocks = 4096;

// The exact class of a block: the reader's own three classes are measured with direct, inlined
// code instead of two virtual calls per block, whose targets a mix of lines and arcs keeps
// mispredicting. Any other class (one derived elsewhere) is asked through its virtual operations.
enum class BlockClass { kPlain, kLine, kArc, kOther };

inline BlockClass ClassOf(const CKvNcCode& block) {
    const std::type_info& type = typeid(block);
    // The type records of this library answer at once; comparing records by value may compare
    // their names, which is left to the blocks that are none of them by address.
    if (&type == &typeid(CKvNcCodeLine)) return BlockClass::kLine;
    if (&type == &typeid(CKvNcCodeArc)) return BlockClass::kArc;
    if (&type == &typeid(CKvNcCode)) return BlockClass::kPlain;
    if (type == typeid(CKvNcCodeLine)) return BlockClass::kLine;
    if (type == typeid(CKvNcCodeArc)) return BlockClass::kArc;
    if (type == typeid(CKvNcCode)) return BlockClass::kPlain;
    return BlockClass::kOther;
}

// The first of G00, G01, G02, G03 that is set, by the four motion bits: a lookup in place of
// four branches that the mix of modes in a program would keep mispredicting. -1 for none.
inline int ModeIndexOf(uint32_t modalFlags) {
    static constexpr signed char kFirstMode[16] = {-1, 0, 1, 0, 2, 0, 1, 0,
                                                   3,  0, 1, 0, 2, 0, 1, 0};
    return kFirstMode[modalFlags & MODAL_MOTION_MASK];
}

// G00 is high (0); else a feed rate below speedBound[0] is low (2), below speedBound[1] medium
// (1), otherwise high.
inline int SpeedClassOf(const CKvNcCode& block, const float speedBound[2]) {
    const float feed = block.feedrate;
    const int byFeed = feed < speedBound[0] ? 2 : feed < speedBound[1] ? 1 : 0;
    return (block.modalFlags & MODAL_G00) ? 0 : byFeed;
}

// The figures that one walk computes.
enum Figure : unsigned {
    kTimeByMode = 1u << 0,
    kTimeBySpeed = 1u << 1,
    kLengthByMode = 1u << 2,
    kLengthBySpeed = 1u << 3,
    kRangeByMode = 1u << 4,
    kRangeBySpeed = 1u << 5,
    kAllFigures = (1u << 6) - 1,
};

// Sums at 0, minima at +FLT_MAX and maxima at -FLT_MAX.
template <typename Values>
void Clear(Values& sum) {
    for (float& v : sum.values) v = 0.0f;
}
template <typename Values>
void ClearExtents(Values& minX, Values& maxX, Values& minY, Values& maxY, Values& minZ,
                  Values& maxZ) {
    for (Values* v : {&minX, &minY, &minZ})
        for (float& f : v->values) f = FLT_MAX;
    for (Values* v : {&maxX, &maxY, &maxZ})
        for (float& f : v->values) f = -FLT_MAX;
}

// Widens group i of the extents by a bounding box; selections rather than branches, which
// compile to min and max instructions (a NaN never replaces a bound).
template <typename Values>
inline __attribute__((always_inline)) void Widen(size_t i, const NcPoint& lo, const NcPoint& hi, Values& minX, Values& maxX,
           Values& minY, Values& maxY, Values& minZ, Values& maxZ) {
    minX[i] = lo.x < minX[i] ? lo.x : minX[i];
    minY[i] = lo.y < minY[i] ? lo.y : minY[i];
    minZ[i] = lo.z < minZ[i] ? lo.z : minZ[i];
    maxX[i] = hi.x > maxX[i] ? hi.x : maxX[i];
    maxY[i] = hi.y > maxY[i] ? hi.y : maxY[i];
    maxZ[i] = hi.z > maxZ[i] ? hi.z : maxZ[i];
}

// What one block adds to the sums: its length and time, and where it counts.
struct BlockSum {
    float length;
    float time;
    int8_t mode;  // -1: the block counts nowhere
    int8_t cls;
};

// All that one block adds to the figures: its sums and its box.
struct BlockShare {
    BlockSum sum;
    NcPoint lo, hi;
};

template <unsigned Figures>
struct Walker {
    static constexpr bool kTime = (Figures & (kTimeByMode | kTimeBySpeed)) != 0;
    static constexpr bool kLength = kTime || (Figures & (kLengthByMode | kLengthBySpeed)) != 0;
    static constexpr bool kBox = (Figures & (kRangeByMode | kRangeBySpeed)) != 0;
    static constexpr bool kClass = (Figures & (kTimeBySpeed | kLengthBySpeed | kRangeBySpeed)) != 0;

    // The share of block, which starts at start. The block's length and box are asked for once.
    static void ShareOf(const CKvNcCode& block, const NcPoint& start, const float* speedBound,
                        BlockShare& share) {
        const int modeIndex = ModeIndexOf(block.modalFlags);
        share.sum.mode = static_cast<int8_t>(modeIndex);
        if (modeIndex < 0) return;
        share.sum.cls = kClass ? static_cast<int8_t>(SpeedClassOf(block, speedBound)) : 0;
        // The length and box of the block, by its class.
        float length = 0.0f;
        NcPoint lo, hi;
        const BlockClass type = ClassOf(block);
        if (type == BlockClass::kLine) {
            if (kLength) length = GetLineLength(start, block.endPoint);
            if (kBox) GetLineBox(start, block.endPoint, &lo, &hi);
        } else if (type == BlockClass::kPlain) {
            lo = hi = block.endPoint;
        } else if (type == BlockClass::kArc) {
            const auto& arc = static_cast<const CKvNcCodeArc&>(block);
            if (kLength) length = arc.CKvNcCodeArc::GetLength(&start);
            if (kBox) arc.CKvNcCodeArc::GetBoundingBox(&start, &lo, &hi);
        } else {
            if (kLength) length = block.GetLength(&start);
            if (kBox) block.GetBoundingBox(&start, &lo, &hi);
        }
        share.sum.length = length;
        if (kTime) {
            // Seconds: length / feed rate * 60 in double, none without a feed rate.
            const float feed = block.feedrate;
            share.sum.time = feed == 0.0f
                             ? 0.0f
                             : static_cast<float>(static_cast<double>(length) / feed * 60.0);
        }
        if (kBox) {
            share.lo = lo;
            share.hi = hi;
        }
    }

    // Adds a share's length and time to the sums, which take the shares in block order.
    static void AddSums(const BlockSum& share, ProgramMeasures& m) {
        if (share.mode < 0) return;
        const size_t mode = static_cast<size_t>(share.mode);
        const size_t cls = static_cast<size_t>(share.cls);
        if (kLength) {
            if (Figures & kLengthByMode) m.lengthByMode[mode] = AddFloats(m.lengthByMode[mode], share.length);
            if (Figures & kLengthBySpeed) m.lengthBySpeed[cls] = AddFloats(m.lengthBySpeed[cls], share.length);
        }
        if (kTime) {
            if (Figures & kTimeByMode) m.timeByMode[mode] = AddFloats(m.timeByMode[mode], share.time);
            if (Figures & kTimeBySpeed) m.timeBySpeed[cls] = AddFloats(m.timeBySpeed[cls], share.time);
        }
    }

    // Widens the extents by a share's box.
    static void AddExtents(const BlockShare& share, ProgramMeasures& m) {
        if (!kBox || share.sum.mode < 0) return;
        const size_t mode = static_cast<size_t>(share.sum.mode);
        const size_t cls = static_cast<size_t>(share.sum.cls);
        if (Figures & kRangeByMode)
            Widen(mode, share.lo, share.hi, m.minXByMode, m.maxXByMode, m.minYByMode,
                  m.maxYByMode, m.minZByMode, m.maxZByMode);
        if (Figures & kRangeBySpeed)
            Widen(cls, share.lo, share.hi, m.minXBySpeed, m.maxXBySpeed, m.minYBySpeed,
                  m.maxYBySpeed, m.minZBySpeed, m.maxZBySpeed);
    }

    // Widens the extents by those that a later run of blocks reached. With strict comparisons a
    // bound keeps the first block that reached it, so extents found run by run and then combined
    // in order are those of one walk, signed zeros and NaN included.
    static void CombineExtents(const ProgramMeasures& later, ProgramMeasures& m) {
        for (size_t i = 0; i < 4; ++i)
            Widen(i, NcPoint{later.minXByMode[i], later.minYByMode[i], later.minZByMode[i]},
                  NcPoint{later.maxXByMode[i], later.maxYByMode[i], later.maxZByMode[i]},
                  m.minXByMode, m.maxXByMode, m.minYByMode, m.maxYByMode, m.minZByMode,
                  m.maxZByMode);
        for (size_t i = 0; i < 3; ++i)
            Widen(i, NcPoint{later.minXBySpeed[i], later.minYBySpeed[i], later.minZBySpeed[i]},
                  NcPoint{later.maxXBySpeed[i], later.maxYBySpeed[i], later.maxZBySpeed[i]},
                  m.minXBySpeed, m.maxXBySpeed, m.minYBySpeed, m.maxYBySpeed, m.minZBySpeed,
                  m.maxZBySpeed);
    }

    // Hands visit(i, share) the share of every block i in [begin, end), in order. With stoppable,
    // ContinueCallback is asked before every kStopTestBlocks blocks; false when it answered stop
    // and the walk ended there.
    template <typename Visit>
    static bool VisitShares(const CKvNcCodePtrArray& program, size_t begin, size_t end,
                            const float* speedBound, bool stoppable, const Visit& visit) {
        CKvNcCode* const* blocks = program.data();
        const NcPoint* start = begin == 0 ? &program.machiningStartPoint : &blocks[begin - 1]->endPoint;
        for (size_t i = begin; i < end; ++i) {
            if (stoppable && (i - begin) % kStopTestBlocks == 0 && ContinueCallback(0, 0) == 0)
                return false;
            if (i + kPrefetchDistance < end) __builtin_prefetch(blocks[i + kPrefetchDistance]);
            BlockShare share;
            ShareOf(*blocks[i], *start, speedBound, share);
            visit(i, share);
            start = &blocks[i]->endPoint;
        }
        return true;
    }

    static ProgramMeasures Cleared() {
        ProgramMeasures m;
        Clear(m.timeByMode);
        Clear(m.timeBySpeed);
        Clear(m.lengthByMode);
        Clear(m.lengthBySpeed);
        ClearExtents(m.minXByMode, m.maxXByMode, m.minYByMode, m.maxYByMode, m.minZByMode,
                     m.maxZByMode);
        ClearExtents(m.minXBySpeed, m.maxXBySpeed, m.minYBySpeed, m.maxYBySpeed, m.minZBySpeed,
                     m.maxZBySpeed);
        return m;
    }

    // One walk over the blocks in program order that computes the figures named by Figures.
    // Each figure takes the blocks in the same order whatever else the walk computes, so a figure
    // has the same bits from every walk that computes it. Accumulated in a local record, which
    // the virtual calls cannot reach, then stored.
    // False, with out untouched, when a stoppable walk was stopped.
    static bool Walk(const CKvNcCodePtrArray& program, const float* speedBound, ProgramMeasures& out,
                     bool stoppable = false) {
        ProgramMeasures m = Cleared();
        const bool done = VisitShares(program, 0, program.size(), speedBound, stoppable,
                                      [&](size_t, const BlockShare& share) {
                                          AddSums(share.sum, m);
                                          AddExtents(share, m);
                                      });
        if (done) out = m;
        return done;
    }

    // Walk for a large program: the shares, which depend on one block and its start alone, and
    // the extents are found by several threads, each for a run of blocks; then the runs' extents
    // are combined and the sums added up in block order on this thread, so the figures are those
    // of Walk bit for bit. Falls back to Walk when the memory is not there. Stoppable as Walk:
    // every part stops on the stop of the calling thread.
    static bool ParallelWalk(const CKvNcCodePtrArray& program, const float* speedBound,
                             ProgramMeasures& out, bool stoppable) {
        const size_t n = program.size();
        const size_t parts = kv::PassParts(n, kParallelBlocks);
        std::unique_ptr<BlockSum[]> sums;
        std::unique_ptr<ProgramMeasures[]> extents;
        if (parts > 1) {
            sums.reset(new (std::nothrow) BlockSum[n]);
            extents.reset(new (std::nothrow) ProgramMeasures[parts]);
        }
        if (!sums || !extents) return Walk(program, speedBound, out, stoppable);
        std::atomic<bool> stopped{false};
        kv::ForEachPart(n, parts, [&](size_t part, size_t begin, size_t end) {
            ProgramMeasures& run = extents[part];
            run = Cleared();
            if (!VisitShares(program, begin, end, speedBound, stoppable,
                             [&](size_t i, const BlockShare& share) {
                                 AddExtents(share, run);
                                 sums[i] = share.sum;
                             }))
                stopped = true;
        });
        if (stopped) return false;
        ProgramMeasures m = Cleared();
        for (size_t part = 0; part < parts; ++part) CombineExtents(extents[part], m);
        for (size_t i = 0; i < n; ++i) AddSums(sums[i], m);
        out = m;
        return true;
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

int GetMotionModeIndex(uint32_t modalFlags) { return ModeIndexOf(modalFlags); }

int GetSpeedClassIndex(const CKvNcCode& block, const float speedBound[2]) {
    return SpeedClassOf(block, speedBound);
}

int MeasureProgram(const CKvNcCodePtrArray& program, const float speedBound[2],
                   ProgramMeasures* measures) {
    return Walker<kAllFigures>::ParallelWalk(program, speedBound, *measures, true) ? 1 : 0;
}

ModeValues GetTimeByMode(const CKvNcCodePtrArray& program) {
    ProgramMeasures m;
    Walker<kTimeByMode>::Walk(program, nullptr, m);
    return m.timeByMode;
}

SpeedClassValues GetTimeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]) {
    ProgramMeasures m;
    Walker<kTimeBySpeed>::Walk(program, speedBound, m);
    return m.timeBySpeed;
}

ModeValues GetLengthByMode(const CKvNcCodePtrArray& program) {
    ProgramMeasures m;
    Walker<kLengthByMode>::Walk(program, nullptr, m);
    return m.lengthByMode;
}

SpeedClassValues GetLengthBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2]) {
    ProgramMeasures m;
    Walker<kLengthBySpeed>::Walk(program, speedBound, m);
    return m.lengthBySpeed;
}

void GetRangeByMode(const CKvNcCodePtrArray& program, ModeValues& minX, ModeValues& maxX,
                    ModeValues& minY, ModeValues& maxY, ModeValues& minZ, ModeValues& maxZ) {
    ProgramMeasures m;
    Walker<kRangeByMode>::Walk(program, nullptr, m);
    minX = m.minXByMode;
    maxX = m.maxXByMode;
    minY = m.minYByMode;
    maxY = m.maxYByMode;
    minZ = m.minZByMode;
    maxZ = m.maxZByMode;
}

void GetRangeBySpeed(const CKvNcCodePtrArray& program, const float speedBound[2],
                     SpeedClassValues& minX, SpeedClassValues& maxX, SpeedClassValues& minY,
                     SpeedClassValues& maxY, SpeedClassValues& minZ, SpeedClassValues& maxZ) {
    ProgramMeasures m;
    Walker<kRangeBySpeed>::Walk(program, speedBound, m);
    minX = m.minXBySpeed;
    maxX = m.maxXBySpeed;
    minY = m.minYBySpeed;
    maxY = m.maxYBySpeed;
    minZ = m.minZBySpeed;
    maxZ = m.maxZBySpeed;
}
