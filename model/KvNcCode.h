// The NC program model shared by the program and every check plug-in: the point type, the flag
// words, the three block classes and the program container. Plug-ins receive the program's own
// objects and read them in place, so the class names, the order of bases and fields, their widths
// and the order of the virtual operations are a binary interface: change them on both sides or not
// at all. The layout checks at the end of this file guard it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

struct NcPoint {
    float x;
    float y;
    float z;
};

// Modal flags of a block: at most one bit per group.
constexpr uint32_t MODAL_G00 = 0x1;    // motion: rapid positioning
constexpr uint32_t MODAL_G01 = 0x2;    // motion: linear feed
constexpr uint32_t MODAL_G02 = 0x4;    // motion: clockwise arc
constexpr uint32_t MODAL_G03 = 0x8;    // motion: counter-clockwise arc
constexpr uint32_t MODAL_G17 = 0x10;   // plane: XY (also when no plane bit is set)
constexpr uint32_t MODAL_G18 = 0x20;   // plane: ZX
constexpr uint32_t MODAL_G19 = 0x40;   // plane: YZ
constexpr uint32_t MODAL_G90 = 0x100;  // distance: absolute (also when no distance bit is set)
constexpr uint32_t MODAL_G91 = 0x200;  // distance: incremental

constexpr uint32_t MODAL_MOTION_MASK = MODAL_G00 | MODAL_G01 | MODAL_G02 | MODAL_G03;
constexpr uint32_t MODAL_PLANE_MASK = MODAL_G17 | MODAL_G18 | MODAL_G19;
constexpr uint32_t MODAL_DISTANCE_MASK = MODAL_G90 | MODAL_G91;

// Word flags of a block: one bit per address letter that its line held.
constexpr uint32_t WORD_X = 0x1000;
constexpr uint32_t WORD_Y = 0x2000;
constexpr uint32_t WORD_Z = 0x4000;
constexpr uint32_t WORD_I = 0x10000;
constexpr uint32_t WORD_J = 0x20000;
constexpr uint32_t WORD_K = 0x40000;
constexpr uint32_t WORD_F = 0x100000;
// A line holding any of these words is a motion block.
constexpr uint32_t WORD_MOTION_MASK = 0x77000;

// Block kinds answered by GetType.
constexpr int NCTYPE_PLAIN = 0;
constexpr int NCTYPE_LINE = 1;
constexpr int NCTYPE_ARC = 2;

// Storage for the blocks of one read: blocks are carved from large chunks instead of being
// allocated one by one, and each chunk goes when the last of its blocks is deleted, on whatever
// thread. An arena is used by one thread at a time; it may go before its blocks.
class CKvNcBlockArena {
public:
    CKvNcBlockArena() = default;
    ~CKvNcBlockArena();
    CKvNcBlockArena(const CKvNcBlockArena&) = delete;
    CKvNcBlockArena& operator=(const CKvNcBlockArena&) = delete;

    // size bytes for a block and its text, aligned for the block, with the word in front of it
    // that delete reads; throws std::bad_alloc.
    void* Allocate(size_t size);

private:
    void LeaveChunk() noexcept;

    void* m_chunk = nullptr;  // the chunk being filled
    char* m_next = nullptr;   // its first free byte
    char* m_end = nullptr;    // its end
    size_t m_blocks = 0;      // blocks carved from it so far
};

// A block that does not move the tool: a comment, an M word, an empty line, a G word alone.
// A block does not store its start point: block i starts at the end point of block i - 1, block 0
// at the program's machining start point.
class CKvNcCode {
public:
    // Copies text (an empty string for null); throws std::bad_alloc when the copy cannot be made.
    CKvNcCode(const char* text, uint32_t modalFlags, uint32_t wordFlags, float feedrate,
              NcPoint endPoint);
    virtual ~CKvNcCode();
    virtual int GetType() const;
    virtual float GetLength(const NcPoint* start) const;
    virtual void GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const;
    virtual void Offset(const NcPoint* d);

    // A block whose text (length bytes, no NUL needed) sits right behind the object in the same
    // allocation: one allocation per block instead of two, or none when the block is made in an
    // arena. Released by delete like any block; throws std::bad_alloc when the memory cannot be
    // had.
    static CKvNcCode* Create(const char* text, size_t length, uint32_t modalFlags,
                             uint32_t wordFlags, float feedrate, NcPoint endPoint,
                             CKvNcBlockArena* arena = nullptr);

    // Every block carries a word in front of it that tells where its memory came from: alone
    // from the heap, or from a chunk of an arena, which goes with its last block. Blocks made by
    // Create span more than the object; the unsized form frees any block whole.
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;

    char* text;           // source text without its line end, owned; never null
    uint32_t modalFlags;  // modal flags in force after the line's own G words
    uint32_t wordFlags;   // words that the line held
    float feedrate;       // units per minute
    NcPoint endPoint;     // position after the block

    CKvNcCode(const CKvNcCode&) = delete;
    CKvNcCode& operator=(const CKvNcCode&) = delete;

protected:
    // For the blocks made by Create: text already points at the copy behind the object.
    struct TextBehind {};
    CKvNcCode(TextBehind, char* text, uint32_t modalFlags, uint32_t wordFlags, float feedrate,
              NcPoint endPoint);
    // True when text is the copy that Create placed behind an object of objectSize bytes.
    bool TextIsBehind(size_t objectSize) const {
        return text == reinterpret_cast<const char*>(this) + objectSize;
    }
};

// A straight move (G00 or G01) from the start point to endPoint.
class CKvNcCodeLine : public CKvNcCode {
public:
    CKvNcCodeLine(const char* text, uint32_t modalFlags, uint32_t wordFlags, float feedrate,
                  NcPoint endPoint);
    ~CKvNcCodeLine() override;
    int GetType() const override;
    float GetLength(const NcPoint* start) const override;
    void GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const override;

    // As CKvNcCode::Create.
    static CKvNcCodeLine* Create(const char* text, size_t length, uint32_t modalFlags,
                                 uint32_t wordFlags, float feedrate, NcPoint endPoint,
                                 CKvNcBlockArena* arena = nullptr);

private:
    CKvNcCodeLine(TextBehind, char* text, uint32_t modalFlags, uint32_t wordFlags, float feedrate,
                  NcPoint endPoint);
};

// A circular or helical move (G02 or G03).
class CKvNcCodeArc : public CKvNcCode {
public:
    // Tessellates with tolerance at the end; releases everything before an exception leaves.
    CKvNcCodeArc(const char* text, uint32_t modalFlags, NcPoint center, uint32_t wordFlags,
                 float feedrate, NcPoint endPoint, float radius, float startAngle,
                 float sweepAngle, float tolerance);
    ~CKvNcCodeArc() override;
    int GetType() const override;
    float GetLength(const NcPoint* start) const override;
    void GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const override;
    void Offset(const NcPoint* d) override;

    // Rebuilds points for a chord tolerance; a tolerance of 0 or less keeps them as they are.
    void Tessellate(float tolerance);

    // As CKvNcCode::Create; tessellates like the constructor.
    static CKvNcCodeArc* Create(const char* text, size_t length, uint32_t modalFlags,
                                NcPoint center, uint32_t wordFlags, float feedrate,
                                NcPoint endPoint, float radius, float startAngle, float sweepAngle,
                                float tolerance, CKvNcBlockArena* arena = nullptr);

    NcPoint center;               // start point plus (I, J, K)
    float radius;                 // length of the whole (I, J, K) vector
    float startAngle;             // radians, in the block's plane
    float sweepAngle;             // radians: G02 in [0, 2pi], G03 in [-2pi, 0]
    std::vector<NcPoint> points;  // tessellation after the start point, the end point last

private:
    CKvNcCodeArc(TextBehind, char* text, uint32_t modalFlags, NcPoint center, uint32_t wordFlags,
                 float feedrate, NcPoint endPoint, float radius, float startAngle,
                 float sweepAngle, float tolerance);
};

// One parsed NC program: its blocks in line order, owned, and the machine settings under which it
// was read.
class CKvNcCodePtrArray : public std::vector<CKvNcCode*> {
public:
    CKvNcCodePtrArray();
    virtual ~CKvNcCodePtrArray();
    // Deletes every block and empties the array (its storage is kept).
    void RemoveAll();

    NcPoint machiningStartPoint;  // start point of block 0
    float rapidFeedrate;          // feed rate given to G00 lines
    float arcTolerance;           // chord tolerance for arc points; 0 or less: none
    float leastInputIncrement;    // unit of a coordinate written without a decimal point

    CKvNcCodePtrArray(const CKvNcCodePtrArray&) = delete;
    CKvNcCodePtrArray& operator=(const CKvNcCodePtrArray&) = delete;
};

// Layout that host and plug-ins rely on (x86-64, GCC, libstdc++). offsetof on these polymorphic
// classes is conditionally supported; GCC gives the real offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(NcPoint) == 12 && offsetof(NcPoint, z) == 8, "NcPoint layout");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE widths");
static_assert(offsetof(CKvNcCode, text) == sizeof(void*), "text follows the vtable pointer");
static_assert(offsetof(CKvNcCode, modalFlags) == 16 && offsetof(CKvNcCode, wordFlags) == 20 &&
                  offsetof(CKvNcCode, feedrate) == 24 && offsetof(CKvNcCode, endPoint) == 28,
              "CKvNcCode field layout");
static_assert(sizeof(CKvNcCode) == 40 && sizeof(CKvNcCodeLine) == sizeof(CKvNcCode),
              "a line adds no field");
static_assert(offsetof(CKvNcCodeArc, center) == 40 && offsetof(CKvNcCodeArc, radius) == 52 &&
                  offsetof(CKvNcCodeArc, startAngle) == 56 &&
                  offsetof(CKvNcCodeArc, sweepAngle) == 60 && offsetof(CKvNcCodeArc, points) == 64,
              "CKvNcCodeArc field layout");
static_assert(sizeof(std::vector<CKvNcCode*>) == 3 * sizeof(void*), "growable array layout");
static_assert(offsetof(CKvNcCodePtrArray, machiningStartPoint) == 4 * sizeof(void*) &&
                  offsetof(CKvNcCodePtrArray, leastInputIncrement) ==
                      4 * sizeof(void*) + sizeof(NcPoint) + 2 * sizeof(float),
              "CKvNcCodePtrArray field layout");
#pragma GCC diagnostic pop
