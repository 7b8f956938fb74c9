#include "model/NcReader.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "model/NcGeometry.h"
#include "model/NcNumber.h"
#include "model/NcWordParser.h"
#include "model/StopSignal.h"

namespace {

constexpr int kLineBufferSize = 260;
static_assert(kv::TextFileReader::kPieceSlack >= kNcTextPadding,
              "the word parser reads ahead within the slack behind each piece");
constexpr double kTwoPi = 2.0 * M_PI;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The counts handed to the continue check are 32-bit; a file of more pieces than that reports the
// largest count.
int32_t CheckCount(long long n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// The modal state that the reader carries from piece to piece.
struct ReaderState {
    NcPoint position;     // after the words read so far
    NcPoint blockStart;   // where the next block starts: the end of the last motion block
    uint32_t modalFlags;
    float modalFeedrate;
};

// Resolves the arc of a G02 or G03 block from its start S, end P and offset O (I, J, K).
std::unique_ptr<CKvNcCode> MakeArc(const char* text, size_t length, uint32_t modalFlags,
                                   uint32_t wordFlags, float feedrate, const NcPoint& start, const NcPoint& end,
                                   const NcPoint& offset, float tolerance) {
    const NcPoint center = {start.x + offset.x, start.y + offset.y, start.z + offset.z};
    const double a0 = GetPlaneAngle(start, center, modalFlags);
    const bool clockwise = (modalFlags & MODAL_G02) != 0;
    double sweep;
    if (IsSamePlanePoint(start, end, modalFlags)) {
        sweep = clockwise ? kTwoPi : -kTwoPi;
    } else {
        sweep = GetPlaneAngle(end, center, modalFlags) - a0;
        if (clockwise && sweep < 0.0) sweep += kTwoPi;
        if (!clockwise && sweep > 0.0) sweep -= kTwoPi;
    }
    const float radius = GetVectorLength(offset);
    return std::unique_ptr<CKvNcCode>(CKvNcCodeArc::Create(
        text, length, modalFlags, center, wordFlags, feedrate, end, radius,
        static_cast<float>(a0), static_cast<float>(sweep), tolerance));
}

// Makes the block of one piece and advances the state. The piece is length bytes as the reader
// hands it over: lineEnd is the offset of its first LF or CR (length when it has none, and a NUL
// follows it then), and kNcTextPadding readable bytes follow it. Each block is made with its text
// behind it, in one allocation.
std::unique_ptr<CKvNcCode> MakeBlock(const char* piece, size_t length, size_t lineEnd,
                                     ReaderState& s, const CKvNcCodePtrArray& program) {
    // The token runs from the first byte that is no line end up to the next line end (or NUL);
    // line ends in front of it stay in the piece's text. The word parser stops at the same byte.
    const char* token = piece;
    size_t tokenLength = lineEnd;
    if (lineEnd == 0) {
        const char* const end = piece + length;
        while (token < end && IsLineEnd(*token)) ++token;
        if (token == end || *token == '\0')
            return std::unique_ptr<CKvNcCode>(
                CKvNcCode::Create("", 0, s.modalFlags, 0, 0.0f, s.position));
        while (token + tokenLength < end && token[tokenLength] != '\0' &&
               !IsLineEnd(token[tokenLength]))
            ++tokenLength;
    }
    const size_t pieceLength = static_cast<size_t>(token - piece) + tokenLength;

    NcPoint offset = {0.0f, 0.0f, 0.0f};
    uint32_t wordFlags = 0;
    ParseNcLineWords(token, s.position, offset, s.modalFlags, wordFlags, s.modalFeedrate,
                     program.leastInputIncrement);
    if (!(wordFlags & WORD_MOTION_MASK))
        return std::unique_ptr<CKvNcCode>(
            CKvNcCode::Create(piece, pieceLength, s.modalFlags, wordFlags, 0.0f, s.position));

    std::unique_ptr<CKvNcCode> block;
    if (s.modalFlags & MODAL_G00) {
        block.reset(CKvNcCodeLine::Create(piece, pieceLength, s.modalFlags, wordFlags,
                                          program.rapidFeedrate, s.position));
    } else if (s.modalFlags & MODAL_G01) {
        block.reset(CKvNcCodeLine::Create(piece, pieceLength, s.modalFlags, wordFlags,
                                          s.modalFeedrate, s.position));
    } else if (s.modalFlags & (MODAL_G02 | MODAL_G03)) {
        block = MakeArc(piece, pieceLength, s.modalFlags, wordFlags, s.modalFeedrate, s.blockStart, s.position,
                        offset, program.arcTolerance);
    } else {
        // A coordinate before any motion mode: a rapid move that takes no time, and G00 from here
        // on. Its text is the token alone.
        s.modalFlags |= MODAL_G00;
        block.reset(
            CKvNcCodeLine::Create(token, tokenLength, s.modalFlags, wordFlags, 0.0f, s.position));
    }
    s.blockStart = s.position;
    return block;
}

int ReadBlocks(kv::TextFileReader& file, CKvNcCodePtrArray& program) {
    // Counted with the rule of the reads below, so the count is the number of blocks made.
    const long long lineCount = static_cast<long long>(file.CountPieces(kLineBufferSize));
    file.Rewind();
    if (lineCount == 0) return -1;
    program.reserve(static_cast<size_t>(lineCount));

    ReaderState state = {program.machiningStartPoint, program.machiningStartPoint, 0, 0.0f};
    long long lineIndex = 0;
    for (;;) {
        if (file.Eof()) return 1;
        if (ContinueCallback(CheckCount(lineIndex), CheckCount(lineCount)) == 0) return 0;
        ++lineIndex;
        size_t length, lineEnd;
        const char* piece = file.NextPiece(kLineBufferSize, &length, &lineEnd);
        if (!piece) return 1;
        std::unique_ptr<CKvNcCode> block = MakeBlock(piece, length, lineEnd, state, program);
        program.push_back(block.get());
        block.release();
    }
}

}  // namespace

int ReadNcProgram(kv::TextFileReader* file, CKvNcCodePtrArray* program) {
    if (!program) return -1;
    program->RemoveAll();
    if (!file || !file->IsOpen()) return -1;
    int result;
    try {
        result = ReadBlocks(*file, *program);
    } catch (const std::bad_alloc&) {
        result = -1;
    } catch (const std::length_error&) {
        // An arc whose tessellation asks for more points than an array can hold.
        result = -1;
    }
    if (result != 1) program->RemoveAll();
    return result;
}

int ParseNcFile(const char* path, CKvNcCodePtrArray* program) {
    if (!program) return -1;
    program->RemoveAll();
    if (!path) return -1;
    kv::TextFileReader file;
    if (!file.Open(path)) return -1;
    const int result = ReadNcProgram(&file, program);
    file.Close();
    if (result != 1) {
        program->RemoveAll();
        return result;
    }
    return program->empty() ? -1 : 1;
}
