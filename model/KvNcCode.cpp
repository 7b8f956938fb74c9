// The block classes, their lengths, bounding boxes and tessellation, and the program container.
// This file and NcGeometry.cpp are all that a check plug-in's own copy of the model needs.
#include "model/KvNcCode.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/NcGeometry.h"

namespace {

// The copy is released with free by the destructor, inside this library.
char* CopyText(const char* text) {
    char* copy = ::strdup(text ? text : "");
    if (!copy) throw std::bad_alloc();
    return copy;
}

void Widen(const NcPoint& p, NcPoint* min, NcPoint* max) { WidenBox(p, min, max); }

// The word in front of every block: the arena chunk that holds it, or null for a block allocated
// alone. Keeps the block aligned as the heap would.
constexpr size_t kBlockWord = sizeof(void*);
static_assert(alignof(CKvNcCodeArc) <= kBlockWord && alignof(CKvNcCode) <= kBlockWord,
              "blocks need no more than the word's alignment");

// A chunk of an arena: its reference count, then the blocks. While the arena fills it, the count
// holds kArenaHold; leaving it, the arena takes back kArenaHold less the blocks it carved, so the
// count reaches 0 with the last block's delete, in whatever order arena and blocks go.
struct BlockChunk {
    std::atomic<size_t> refs;
};
constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kArenaHold = size_t{1} << 62;
static_assert(sizeof(BlockChunk) % kBlockWord == 0, "blocks follow the chunk header aligned");

void ReleaseChunk(BlockChunk* chunk, size_t n) noexcept {
    if (chunk->refs.fetch_sub(n, std::memory_order_acq_rel) == n) {
        chunk->~BlockChunk();
        ::operator delete(chunk);
    }
}

// size bytes for a block, alone on the heap, behind a null word.
void* AllocateAlone(size_t size) {
    char* raw = static_cast<char*>(::operator new(size + kBlockWord));
    BlockChunk* none = nullptr;
    std::memcpy(raw, &none, sizeof none);
    return raw + kBlockWord;
}

// The storage of a block made by Create: objectSize bytes for the object, then its text and a
// NUL, from the arena when one is given. Released here unless Release is called once the object
// has been built in it.
class BlockStorage {
public:
    BlockStorage(size_t objectSize, const char* text, size_t length, CKvNcBlockArena* arena)
        : m_raw(arena ? arena->Allocate(objectSize + length + 1)
                      : AllocateAlone(objectSize + length + 1)),
          m_text(static_cast<char*>(m_raw) + objectSize) {
        if (length) std::memcpy(m_text, text, length);
        m_text[length] = '\0';
    }
    ~BlockStorage() {
        if (m_raw) CKvNcCode::operator delete(m_raw);
    }
    BlockStorage(const BlockStorage&) = delete;
    BlockStorage& operator=(const BlockStorage&) = delete;

    void* raw() const { return m_raw; }
    char* text() const { return m_text; }
    void Release() { m_raw = nullptr; }

private:
    void* m_raw;
    char* m_text;
};

// The quarter-turn angle k * pi / 2 as the nearest float.
constexpr float QuadrantAngle(int k) { return static_cast<float>(k * (M_PI / 2.0)); }

// The quarter turns k * pi / 2 for k = -7 .. 7, ascending.
constexpr float kQuadrantAngles[15] = {
    QuadrantAngle(-7), QuadrantAngle(-6), QuadrantAngle(-5), QuadrantAngle(-4), QuadrantAngle(-3),
    QuadrantAngle(-2), QuadrantAngle(-1), QuadrantAngle(0),  QuadrantAngle(1),  QuadrantAngle(2),
    QuadrantAngle(3),  QuadrantAngle(4),  QuadrantAngle(5),  QuadrantAngle(6),  QuadrantAngle(7)};


// A coordinate by axis index, chosen without a branch.
inline float AxisOf(const NcPoint& p, int axis) {
    const float v[3] = {p.x, p.y, p.z};
    return v[axis];
}

}  // namespace

// --- CKvNcBlockArena --------------------------------------------------------------------------

CKvNcBlockArena::~CKvNcBlockArena() { LeaveChunk(); }

void CKvNcBlockArena::LeaveChunk() noexcept {
    if (!m_chunk) return;
    ReleaseChunk(static_cast<BlockChunk*>(m_chunk), kArenaHold - m_blocks);
    m_chunk = nullptr;
    m_next = m_end = nullptr;
    m_blocks = 0;
}

void* CKvNcBlockArena::Allocate(size_t size) {
    const size_t need = kBlockWord + (size + kBlockWord - 1) / kBlockWord * kBlockWord;
    // A block larger than a chunk could hold is allocated alone.
    if (need > kChunkSize - sizeof(BlockChunk)) return AllocateAlone(size);
    if (static_cast<size_t>(m_end - m_next) < need) {
        // The new chunk first: when it cannot be had, the arena stays as it was.
        char* raw = static_cast<char*>(::operator new(kChunkSize));
        BlockChunk* chunk = new (raw) BlockChunk;
        chunk->refs.store(kArenaHold, std::memory_order_relaxed);
        LeaveChunk();
        m_chunk = chunk;
        m_next = raw + sizeof(BlockChunk);
        m_end = raw + kChunkSize;
    }
    char* word = m_next;
    m_next += need;
    ++m_blocks;
    std::memcpy(word, &m_chunk, sizeof m_chunk);
    return word + kBlockWord;
}

// --- CKvNcCode -------------------------------------------------------------------------------

void* CKvNcCode::operator new(size_t size) { return AllocateAlone(size); }

void CKvNcCode::operator delete(void* p) noexcept {
    if (!p) return;
    char* word = static_cast<char*>(p) - kBlockWord;
    BlockChunk* chunk;
    std::memcpy(&chunk, word, sizeof chunk);
    if (chunk) {
        ReleaseChunk(chunk, 1);
    } else {
        ::operator delete(word);
    }
}


CKvNcCode::CKvNcCode(const char* text_, uint32_t modalFlags_, uint32_t wordFlags_, float feedrate_,
                     NcPoint endPoint_)
    : text(CopyText(text_)),
      modalFlags(modalFlags_),
      wordFlags(wordFlags_),
      feedrate(feedrate_),
      endPoint(endPoint_) {}

CKvNcCode::CKvNcCode(TextBehind, char* text_, uint32_t modalFlags_, uint32_t wordFlags_,
                     float feedrate_, NcPoint endPoint_)
    : text(text_),
      modalFlags(modalFlags_),
      wordFlags(wordFlags_),
      feedrate(feedrate_),
      endPoint(endPoint_) {}

CKvNcCode* CKvNcCode::Create(const char* text, size_t length, uint32_t modalFlags,
                             uint32_t wordFlags, float feedrate, NcPoint endPoint,
                             CKvNcBlockArena* arena) {
    BlockStorage storage(sizeof(CKvNcCode), text, length, arena);
    auto* block = ::new (storage.raw())
        CKvNcCode(TextBehind{}, storage.text(), modalFlags, wordFlags, feedrate, endPoint);
    storage.Release();
    return block;
}

// A text behind the object goes with the object's allocation. A derived class whose object is
// larger clears text in its own destructor when the copy sits behind it.
CKvNcCode::~CKvNcCode() {
    if (!TextIsBehind(sizeof(CKvNcCode))) std::free(text);
}

int CKvNcCode::GetType() const { return NCTYPE_PLAIN; }

float CKvNcCode::GetLength(const NcPoint*) const { return 0.0f; }

void CKvNcCode::GetBoundingBox(const NcPoint*, NcPoint* min, NcPoint* max) const {
    *min = endPoint;
    *max = endPoint;
}

void CKvNcCode::Offset(const NcPoint* d) {
    endPoint = {AddFloats(endPoint.x, d->x), AddFloats(endPoint.y, d->y),
                AddFloats(endPoint.z, d->z)};
}

// --- CKvNcCodeLine ---------------------------------------------------------------------------

CKvNcCodeLine::CKvNcCodeLine(const char* text_, uint32_t modalFlags_, uint32_t wordFlags_,
                             float feedrate_, NcPoint endPoint_)
    : CKvNcCode(text_, modalFlags_, wordFlags_, feedrate_, endPoint_) {}

CKvNcCodeLine::CKvNcCodeLine(TextBehind tag, char* text_, uint32_t modalFlags_,
                             uint32_t wordFlags_, float feedrate_, NcPoint endPoint_)
    : CKvNcCode(tag, text_, modalFlags_, wordFlags_, feedrate_, endPoint_) {}

static_assert(sizeof(CKvNcCodeLine) == sizeof(CKvNcCode),
              "a line's text copy lies where the base destructor looks for it");

CKvNcCodeLine* CKvNcCodeLine::Create(const char* text, size_t length, uint32_t modalFlags,
                                     uint32_t wordFlags, float feedrate, NcPoint endPoint,
                                     CKvNcBlockArena* arena) {
    BlockStorage storage(sizeof(CKvNcCodeLine), text, length, arena);
    auto* block = ::new (storage.raw())
        CKvNcCodeLine(TextBehind{}, storage.text(), modalFlags, wordFlags, feedrate, endPoint);
    storage.Release();
    return block;
}

CKvNcCodeLine::~CKvNcCodeLine() = default;

int CKvNcCodeLine::GetType() const { return NCTYPE_LINE; }

float CKvNcCodeLine::GetLength(const NcPoint* start) const { return GetLineLength(*start, endPoint); }

void CKvNcCodeLine::GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const {
    GetLineBox(*start, endPoint, min, max);
}

// --- CKvNcCodeArc ----------------------------------------------------------------------------

CKvNcCodeArc::CKvNcCodeArc(const char* text_, uint32_t modalFlags_, NcPoint center_,
                           uint32_t wordFlags_, float feedrate_, NcPoint endPoint_, float radius_,
                           float startAngle_, float sweepAngle_, float tolerance)
    : CKvNcCode(text_, modalFlags_, wordFlags_, feedrate_, endPoint_),
      center(center_),
      radius(radius_),
      startAngle(startAngle_),
      sweepAngle(sweepAngle_) {
    // An exception here runs the destructors of points and of the base, which free both.
    Tessellate(tolerance);
}

CKvNcCodeArc::CKvNcCodeArc(TextBehind tag, char* text_, uint32_t modalFlags_, NcPoint center_,
                           uint32_t wordFlags_, float feedrate_, NcPoint endPoint_, float radius_,
                           float startAngle_, float sweepAngle_, float tolerance)
    : CKvNcCode(tag, text_, modalFlags_, wordFlags_, feedrate_, endPoint_),
      center(center_),
      radius(radius_),
      startAngle(startAngle_),
      sweepAngle(sweepAngle_) {
    try {
        Tessellate(tolerance);
    } catch (...) {
        // The base destructor runs next and must leave the text to Create's storage.
        text = nullptr;
        throw;
    }
}

CKvNcCodeArc* CKvNcCodeArc::Create(const char* text, size_t length, uint32_t modalFlags,
                                   NcPoint center, uint32_t wordFlags, float feedrate,
                                   NcPoint endPoint, float radius, float startAngle,
                                   float sweepAngle, float tolerance, CKvNcBlockArena* arena) {
    BlockStorage storage(sizeof(CKvNcCodeArc), text, length, arena);
    auto* block = ::new (storage.raw())
        CKvNcCodeArc(TextBehind{}, storage.text(), modalFlags, center, wordFlags, feedrate,
                     endPoint, radius, startAngle, sweepAngle, tolerance);
    storage.Release();
    return block;
}

CKvNcCodeArc::~CKvNcCodeArc() {
    // The copy behind an arc lies past where the base destructor looks: keep it from free.
    if (TextIsBehind(sizeof(CKvNcCodeArc))) text = nullptr;
}

int CKvNcCodeArc::GetType() const { return NCTYPE_ARC; }

float CKvNcCodeArc::GetLength(const NcPoint*) const {
    // The rise along the plane's normal: z in XY, y in ZX, x in YZ.
    const int normal = kPlaneNormalAxis[static_cast<int>(GetPlane(modalFlags))];
    const double h = static_cast<double>(AxisOf(endPoint, normal)) - AxisOf(center, normal);
    const double l = MultiplyInOrder(static_cast<double>(sweepAngle), static_cast<double>(radius));
    return static_cast<float>(SafeSqrt(AddInOrder(h * h, l * l)));
}

void CKvNcCodeArc::GetBoundingBox(const NcPoint* start, NcPoint* min, NcPoint* max) const {
    *min = *start;
    *max = *start;
    Widen(endPoint, min, max);

    const double e = static_cast<double>(startAngle) + sweepAngle;
    const float lo = e > startAngle ? startAngle : static_cast<float>(e);
    const float hi = e < startAngle ? startAngle : static_cast<float>(e);
    // A NaN angle sweeps over no quarter turn.
    if (lo != lo || hi != hi) return;

    // Which quarter-turn classes (k mod 4) have an angle k * pi / 2, k in -7 .. 7, strictly inside
    // the swept interval. The angles ascend, so those inside are the run of indices from the count
    // of angles at or below lo up to the count of angles below hi; every angle of a class writes
    // the same value, so only the classes of that run matter.
    int below = 0, belowHi = 0;
    for (float c : kQuadrantAngles) {
        below += c <= lo;
        belowHi += c < hi;
    }
    const int run = belowHi - below;
    if (run <= 0) return;
    const unsigned bits = run >= 4 ? 15u : (1u << run) - 1;
    const unsigned first = static_cast<unsigned>(below + 1) & 3;  // (index - 7) mod 4
    const unsigned classes = ((bits << first) | (bits >> (4 - first))) & 15;

    // The extremes of the circle on the in-plane axes: a is the axis of the zero direction, b the
    // axis toward which the angle grows. The extreme is assigned, not compared: it replaces what
    // start and end gave.
    const int plane = static_cast<int>(GetPlane(modalFlags));
    const int a = kPlaneZeroAxis[plane];
    const int b = kPlaneGrowthAxis[plane];
    const double r = radius;
    const double ca = AxisOf(center, a);
    const double cb = AxisOf(center, b);
    float lower[3] = {min->x, min->y, min->z};
    float upper[3] = {max->x, max->y, max->z};
    upper[a] = (classes & 1) ? static_cast<float>(AddInOrder(ca, r)) : upper[a];
    upper[b] = (classes & 2) ? static_cast<float>(AddInOrder(cb, r)) : upper[b];
    lower[a] = (classes & 4) ? static_cast<float>(ca - r) : lower[a];
    lower[b] = (classes & 8) ? static_cast<float>(cb - r) : lower[b];
    *min = {lower[0], lower[1], lower[2]};
    *max = {upper[0], upper[1], upper[2]};
}

void CKvNcCodeArc::Offset(const NcPoint* d) {
    CKvNcCode::Offset(d);
    center = {AddFloats(center.x, d->x), AddFloats(center.y, d->y), AddFloats(center.z, d->z)};
    for (NcPoint& p : points)
        p = {AddFloats(p.x, d->x), AddFloats(p.y, d->y), AddFloats(p.z, d->z)};
}

void CKvNcCodeArc::Tessellate(float tolerance) {
    if (tolerance <= 0.0f) return;
    const unsigned n = GetArcDivisionCount(radius, sweepAngle, tolerance);
    const float nf = static_cast<float>(n);
    const float step = sweepAngle / nf;
    points.clear();
    points.reserve(n);
    // The rise per segment along each axis; only the normal axis uses it.
    const float hx = static_cast<float>((static_cast<double>(endPoint.x) - center.x) / nf);
    const float hy = static_cast<float>((static_cast<double>(endPoint.y) - center.y) / nf);
    const float hz = static_cast<float>((static_cast<double>(endPoint.z) - center.z) / nf);
    const NcPlane plane = GetPlane(modalFlags);
    const double r = radius;
    // A coordinate of a point: the centre's plus the sine or cosine times the radius on an
    // in-plane axis, plus kf times the rise on the normal axis, in double and in this order.
    auto circle = [r](float centre, double t) {
        return static_cast<float>(AddInOrder(static_cast<double>(centre), MultiplyInOrder(t, r)));
    };
    auto rise = [](float centre, float kf, float h) {
        return static_cast<float>(AddInOrder(static_cast<double>(centre), static_cast<double>(kf) * h));
    };
    for (unsigned k = 1; k < n; ++k) {
        const float kf = static_cast<float>(k);
        const double a = AddInOrder(static_cast<double>(startAngle), static_cast<double>(step) * kf);
        const double s = static_cast<float>(std::sin(a));
        const double c = static_cast<float>(std::cos(a));
        NcPoint p;
        switch (plane) {
        case NcPlane::ZX:
            p.x = circle(center.x, c);
            p.y = rise(center.y, kf, hy);
            p.z = circle(center.z, s);
            break;
        case NcPlane::YZ:
            p.x = rise(center.x, kf, hx);
            p.y = circle(center.y, s);
            p.z = circle(center.z, c);
            break;
        default:
            p.x = circle(center.x, s);
            p.y = circle(center.y, c);
            p.z = rise(center.z, kf, hz);
            break;
        }
        points.push_back(p);
    }
    points.push_back(endPoint);
}

// --- CKvNcCodePtrArray -----------------------------------------------------------------------

CKvNcCodePtrArray::CKvNcCodePtrArray()
    : machiningStartPoint{0.0f, 0.0f, 200.0f},
      rapidFeedrate(16000.0f),
      arcTolerance(0.001f),
      leastInputIncrement(0.001f) {}

CKvNcCodePtrArray::~CKvNcCodePtrArray() { RemoveAll(); }

void CKvNcCodePtrArray::RemoveAll() {
    for (size_t i = 0; i < size(); ++i) delete at(i);
    clear();
}
