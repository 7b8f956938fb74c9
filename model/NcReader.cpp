#include "model/NcReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "model/NcGeometry.h"
#include "model/NcNumber.h"
#include "model/NcWordParser.h"
#include "model/Parallel.h"
#include "model/StopSignal.h"

namespace {

constexpr int kLineBufferSize = 260;
static_assert(kv::TextFileReader::kPieceSlack >= kNcTextPadding,
              "the word parser reads ahead within the slack behind each piece");
constexpr double kTwoPi = 2.0 * M_PI;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The modal state that the reader carries from piece to piece.
struct ReaderState {
    NcPoint position;     // after the words read so far
    NcPoint blockStart;   // where the next block starts: the end of the last motion block
    uint32_t modalFlags;
    float modalFeedrate;
};

// An arc read whose radius and angles are still to come: where it starts, and its I, J, K.
struct PendingArc {
    CKvNcCodeArc* arc;
    NcPoint start;
    NcPoint offset;
};

// Reading this many arcs or more, their angles are resolved by several threads.
constexpr size_t kParallelArcs = 16384;
// The room for arcs that the list of arcs to resolve starts with.
constexpr long long kFirstArcListSize = 1024;

// Makes the arc of a G02 or G03 block from its start S, end P and offset O (I, J, K): its centre,
// radius, angles and tessellation come once every line is read (ResolveArcs).
std::unique_ptr<CKvNcCode> MakeArc(const char* text, size_t length, uint32_t modalFlags,
                                   uint32_t wordFlags, float feedrate, const NcPoint& start,
                                   const NcPoint& end, const NcPoint& offset,
                                   CKvNcBlockArena& arena, std::vector<PendingArc>& pending) {
    std::unique_ptr<CKvNcCode> block(CKvNcCodeArc::Create(text, length, modalFlags, {0, 0, 0},
                                                          wordFlags, feedrate, end, 0.0f, 0.0f,
                                                          0.0f, 0.0f, &arena));
    pending.push_back({static_cast<CKvNcCodeArc*>(block.get()), start, offset});
    return block;
}

// The centre (start plus offset), radius (the offset's length), start angle and sweep of an arc
// from its start, offset and end, then its tessellation. Each arc depends on its own values
// alone.
void ResolveArc(CKvNcCodeArc& arc, const NcPoint& start, const NcPoint& offset, float tolerance) {
    arc.center = {AddFloats(start.x, offset.x), AddFloats(start.y, offset.y),
                  AddFloats(start.z, offset.z)};
    arc.radius = GetVectorLength(offset);
    const double a0 = GetPlaneAngle(start, arc.center, arc.modalFlags);
    const bool clockwise = (arc.modalFlags & MODAL_G02) != 0;
    double sweep;
    if (IsSamePlanePoint(start, arc.endPoint, arc.modalFlags)) {
        sweep = clockwise ? kTwoPi : -kTwoPi;
    } else {
        sweep = GetPlaneAngle(arc.endPoint, arc.center, arc.modalFlags) - a0;
        if (clockwise && sweep < 0.0) sweep += kTwoPi;
        if (!clockwise && sweep > 0.0) sweep -= kTwoPi;
    }
    arc.startAngle = static_cast<float>(a0);
    arc.sweepAngle = static_cast<float>(sweep);
    arc.Tessellate(tolerance);
}

// Resolves the arcs of a program read in full, on several threads when there are many.
void ResolveArcs(const std::vector<PendingArc>& pending, float tolerance) {
    const size_t n = pending.size();
    kv::ForEachPart(n, kv::PassParts(n, kParallelArcs), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            ResolveArc(*pending[i].arc, pending[i].start, pending[i].offset, tolerance);
    });
}

// Where a block's text lies in its piece: whether it begins at the piece's first byte, and whether
// it runs to the piece's last byte (no NUL in it ends the text before).
struct TextPlace {
    bool atPieceStart = false;
    bool toPieceEnd = false;
};

// Makes the block of one piece and advances the state. The piece is length bytes as the reader
// hands it over: lineEnd is the offset of its first LF or CR (length when it has none, and a NUL
// follows it then), and kNcTextPadding readable bytes follow it. Each block is made with its text
// behind it, in the arena. *place tells where the block's text lies in the piece.
std::unique_ptr<CKvNcCode> MakeBlock(const char* piece, size_t length, size_t lineEnd,
                                     ReaderState& s, const CKvNcCodePtrArray& program,
                                     CKvNcBlockArena& arena, std::vector<PendingArc>& pending,
                                     TextPlace* place) {
    // The token runs from the first byte that is no line end up to the next line end (or NUL);
    // line ends in front of it stay in the piece's text. The word parser stops at the same byte.
    *place = TextPlace();
    const char* token = piece;
    size_t tokenLength = lineEnd;
    if (lineEnd == 0) {
        const char* const end = piece + length;
        while (token < end && IsLineEnd(*token)) ++token;
        if (token == end || *token == '\0')
            return std::unique_ptr<CKvNcCode>(
                CKvNcCode::Create("", 0, s.modalFlags, 0, 0.0f, s.position, &arena));
        while (token + tokenLength < end && token[tokenLength] != '\0' &&
               !IsLineEnd(token[tokenLength]))
            ++tokenLength;
    }
    const size_t pieceLength = static_cast<size_t>(token - piece) + tokenLength;
    place->atPieceStart = true;
    place->toPieceEnd = pieceLength == length && !std::memchr(piece, '\0', length);

    NcPoint offset = {0.0f, 0.0f, 0.0f};
    uint32_t wordFlags = 0;
    ParseNcLineWords(token, s.position, offset, s.modalFlags, wordFlags, s.modalFeedrate,
                     program.leastInputIncrement);
    if (!(wordFlags & WORD_MOTION_MASK))
        return std::unique_ptr<CKvNcCode>(
            CKvNcCode::Create(piece, pieceLength, s.modalFlags, wordFlags, 0.0f, s.position,
                              &arena));

    std::unique_ptr<CKvNcCode> block;
    if (s.modalFlags & MODAL_G00) {
        block.reset(CKvNcCodeLine::Create(piece, pieceLength, s.modalFlags, wordFlags,
                                          program.rapidFeedrate, s.position, &arena));
    } else if (s.modalFlags & MODAL_G01) {
        block.reset(CKvNcCodeLine::Create(piece, pieceLength, s.modalFlags, wordFlags,
                                          s.modalFeedrate, s.position, &arena));
    } else if (s.modalFlags & (MODAL_G02 | MODAL_G03)) {
        block = MakeArc(piece, pieceLength, s.modalFlags, wordFlags, s.modalFeedrate, s.blockStart,
                        s.position, offset, arena, pending);
    } else {
        // A coordinate before any motion mode: a rapid move that takes no time, and G00 from here
        // on. Its text is the token alone.
        place->atPieceStart = token == piece;
        s.modalFlags |= MODAL_G00;
        block.reset(CKvNcCodeLine::Create(token, tokenLength, s.modalFlags, wordFlags, 0.0f,
                                          s.position, &arena));
    }
    s.blockStart = s.position;
    return block;
}

// Adds edges to the cut marks of block, which is the last block marked or a later one.
void MarkCut(std::vector<NcTextCut>& cuts, size_t block, unsigned edges) {
    if (!cuts.empty() && cuts.back().block == block) {
        cuts.back().edges |= edges;
    } else {
        cuts.push_back({block, edges});
    }
}

int ReadBlocks(kv::TextFileReader& file, CKvNcCodePtrArray& program,
               std::vector<NcTextCut>* cuts) {
    // Counted with the rule of the reads below, so the count is the number of blocks made. The
    // count of a large file takes long too, so it stops as the reading does.
    bool stopped = false;
    const long long lineCount = static_cast<long long>(file.CountPieces(kLineBufferSize, [&] {
        stopped = ContinueCallback(0, 0) == 0;
        return !stopped;
    }));
    if (stopped) return 0;
    file.Rewind();
    if (lineCount == 0) return -1;
    program.reserve(static_cast<size_t>(lineCount));

    ReaderState state = {program.machiningStartPoint, program.machiningStartPoint, 0, 0.0f};
    // The blocks' storage, shared out in chunks.
    CKvNcBlockArena arena;
    // The arcs whose angles come last; the list grows from a first allocation made here.
    std::vector<PendingArc> pending;
    pending.reserve(static_cast<size_t>(std::min(lineCount, kFirstArcListSize)));
    long long lineIndex = 0;
    // The last piece filled the buffer before its line's LF, and the last block's text ran to the
    // piece's end: a line goes on in the next piece unless that piece is the LF alone.
    bool lineOpen = false;
    bool lastTextToEnd = false;
    for (;;) {
        if (file.Eof()) break;
        if (ContinueCallback(CheckCount(lineIndex), CheckCount(lineCount)) == 0) return 0;
        ++lineIndex;
        size_t length, lineEnd;
        const char* piece = file.NextPiece(kLineBufferSize, &length, &lineEnd);
        if (!piece) break;
        TextPlace place;
        std::unique_ptr<CKvNcCode> block =
            MakeBlock(piece, length, lineEnd, state, program, arena, pending, &place);
        if (cuts && lineOpen && piece[0] != '\n') {
            const size_t index = program.size();
            if (lastTextToEnd) MarkCut(*cuts, index - 1, kv::kTextCutAtEnd);
            if (place.atPieceStart) MarkCut(*cuts, index, kv::kTextCutAtStart);
        }
        program.push_back(block.get());
        block.release();
        lineOpen = length == kLineBufferSize - 1 && piece[length - 1] != '\n';
        lastTextToEnd = place.toPieceEnd;
    }
    ResolveArcs(pending, program.arcTolerance);
    return 1;
}

}  // namespace

unsigned NcTextCutOf(const std::vector<NcTextCut>& cuts, size_t block) {
    const auto at = std::lower_bound(
        cuts.begin(), cuts.end(), block,
        [](const NcTextCut& cut, size_t index) { return cut.block < index; });
    return at != cuts.end() && at->block == block ? at->edges : kv::kTextWhole;
}

int ReadNcProgram(kv::TextFileReader* file, CKvNcCodePtrArray* program,
                  std::vector<NcTextCut>* cuts) {
    if (cuts) cuts->clear();
    if (!program) return -1;
    program->RemoveAll();
    if (!file || !file->IsOpen()) return -1;
    int result;
    try {
        result = ReadBlocks(*file, *program, cuts);
    } catch (const std::bad_alloc&) {
        result = -1;
    } catch (const std::length_error&) {
        // An arc whose tessellation asks for more points than an array can hold.
        result = -1;
    }
    if (result != 1) {
        program->RemoveAll();
        if (cuts) cuts->clear();
    }
    return result;
}

int ParseNcFile(const char* path, CKvNcCodePtrArray* program, std::vector<NcTextCut>* cuts) {
    if (cuts) cuts->clear();
    if (!program) return -1;
    program->RemoveAll();
    if (!path) return -1;
    kv::TextFileReader file;
    if (!file.Open(path)) return -1;
    const int result = ReadNcProgram(&file, program, cuts);
    file.Close();
    if (result != 1 || program->empty()) {
        program->RemoveAll();
        if (cuts) cuts->clear();
        return result != 1 ? result : -1;
    }
    return 1;
}
