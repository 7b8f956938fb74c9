// Text-mode reading over a large buffer. Each Gets finds the next LF or CR 16 bytes at a time and
// copies whole runs between line ends with memcpy; only a CR needs a look at the byte after it,
// and a CR that ends the buffer keeps its place while the next block is read behind it, so CR LF
// pairs split between two reads still arrive as one LF.
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

namespace {
constexpr unsigned char kCtrlZ = 0x1A;

// The offset of the first LF or CR among the n bytes at p, or n when there is none. May read up
// to 15 bytes past p + n.
inline size_t FindLineEnd(const unsigned char* p, size_t n) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (size_t i = 0; i < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (mask) {
            const size_t k = i + static_cast<size_t>(__builtin_ctz(mask));
            return k < n ? k : n;
        }
    }
    return n;
#else
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return n;
#endif
}
}

TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::Open(const char* path) {
    Close();
    if (!path) return false;
    // O_CLOEXEC: the descriptor is not inherited by programs we start.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd >= 0 && OpenDescriptor(fd);
}

bool TextFileReader::OpenDescriptor(int fd) {
    Close();
    if (fd < 0) return false;
    struct stat st;
    std::FILE* file = nullptr;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !(file = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return false;
    }
    // The reader keeps its own buffer; a second one inside stdio would only copy twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    m_file = file;
    m_pos = m_len = 0;
    m_sourceDone = m_eof = m_error = false;
    return true;
}

void TextFileReader::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_pos = m_len = 0;
    m_sourceDone = m_eof = m_error = false;
}

void TextFileReader::Rewind() {
    if (!m_file) return;
    std::rewind(m_file);  // also clears the stream's own error indicator
    m_pos = m_len = 0;
    m_sourceDone = m_eof = m_error = false;
}

bool TextFileReader::Fill() {
    if (m_pos > 0) {
        std::memmove(m_buf, m_buf + m_pos, m_len - m_pos);
        m_len -= m_pos;
        m_pos = 0;
    }
    size_t got = 0;
    if (!m_sourceDone) {
        const size_t want = kBufferSize - m_len;
        got = std::fread(m_buf + m_len, 1, want, m_file);
        if (got < want) {
            m_sourceDone = true;
            if (std::ferror(m_file)) m_error = true;
        }
        if (const void* z = std::memchr(m_buf + m_len, kCtrlZ, got)) {
            got = static_cast<const unsigned char*>(z) - (m_buf + m_len);
            m_sourceDone = true;
        }
        m_len += got;
    }
    if (got == 0) {
        if (!m_error) m_eof = true;
        return false;
    }
    return true;
}

char* TextFileReader::Gets(char* buf, int size) {
    size_t length, lineEnd;
    return Gets(buf, size, &length, &lineEnd);
}

char* TextFileReader::Gets(char* buf, int size, size_t* length, size_t* lineEnd) {
    if (!m_file || !buf || size <= 0) return nullptr;
    const size_t room = static_cast<size_t>(size) - 1;
    size_t out = 0;
    size_t firstEnd = SIZE_MAX;
    while (out < room) {
        if (m_pos == m_len && !Fill()) break;
        const unsigned char* p = m_buf + m_pos;
        const size_t n = std::min(m_len - m_pos, room - out);
        const size_t k = FindLineEnd(p, n);
        if (k == n) {
            std::memcpy(buf + out, p, n);
            out += n;
            m_pos += n;
            continue;
        }
        if (firstEnd == SIZE_MAX) firstEnd = out + k;
        if (p[k] == '\n') {
            std::memcpy(buf + out, p, k + 1);
            out += k + 1;
            m_pos += k + 1;
            break;
        }
        std::memcpy(buf + out, p, k);
        out += k;
        m_pos += k;
        // m_buf[m_pos] is a CR. When it is the last byte held, read on to see what follows it.
        // The CR stays unread, so the next round finds it again at the same offset of buf.
        if (m_pos + 1 == m_len && Fill()) continue;
        if (m_pos + 1 < m_len && m_buf[m_pos + 1] == '\n') {
            buf[out++] = '\n';
            m_pos += 2;
            break;
        }
        buf[out++] = '\r';
        m_pos += 1;
    }
    if (out == 0 && room > 0) return nullptr;
    buf[out] = '\0';
    *length = out;
    *lineEnd = firstEnd < out ? firstEnd : out;
    return buf;
}

const char* TextFileReader::NextPiece(int size, size_t* length, size_t* lineEnd) {
    if (!m_file || size <= 0) return nullptr;
    const size_t room = static_cast<size_t>(size) - 1;
    // At the first byte or after the last one held, read on first: the piece may lie whole in
    // what comes. Where the file has ended, Gets below answers as it would.
    if (m_pos == m_len) Fill();
    if (m_pos < m_len) {
        unsigned char* p = m_buf + m_pos;
        const size_t n = std::min(m_len - m_pos, room);
        const size_t k = FindLineEnd(p, n);
        if (k < n && p[k] == '\n') {
            m_pos += k + 1;
            *length = k + 1;
            *lineEnd = k;
            return reinterpret_cast<const char*>(p);
        }
    }
    // Zeroed, so that the slack behind an assembled piece holds no stale bytes.
    if (m_piece.size() != static_cast<size_t>(size) + kPieceSlack)
        m_piece.assign(static_cast<size_t>(size) + kPieceSlack, '\0');
    return Gets(m_piece.data(), size, length, lineEnd);
}

size_t TextFileReader::CountPieces(int bufferSize, const std::function<bool()>& keepGoing) {
    if (!m_file || bufferSize < 2) return 0;
    const size_t room = static_cast<size_t>(bufferSize) - 1;
    // Pieces of a line of n bytes; nearly every line fits one piece, which needs no division.
    auto piecesOf = [room](size_t n) { return n <= room ? size_t{n != 0} : (n + room - 1) / room; };
    size_t pieces = 0;
    size_t run = 0;        // bytes of the current line before the bytes held, as Gets delivers them
    bool lastCr = false;   // the byte consumed last was a CR
    for (;;) {
        if (m_pos == m_len && ((keepGoing && !keepGoing()) || !Fill())) break;
        const unsigned char* p = m_buf + m_pos;
        const size_t n = m_len - m_pos;
        size_t lineStart = 0;  // where the current line's bytes begin among the n held
        // Each LF ends a line: its length counts from the byte after the previous LF. A CR right
        // before the LF makes one byte with it, also when the CR came with the previous read.
        auto endLine = [&](size_t k) {
            size_t line = run + (k - lineStart) + 1;
            if (k > lineStart ? p[k - 1] == '\r' : lastCr) --line;
            pieces += piecesOf(line);
            run = 0;
            lastCr = false;
            lineStart = k + 1;
        };
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        for (size_t i = 0; i < n; i += 16) {
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf)));
            if (n - i < 16) mask &= (1u << (n - i)) - 1;
            if (!mask) continue;
            if (room < 16) {
                for (; mask; mask &= mask - 1) endLine(i + static_cast<size_t>(__builtin_ctz(mask)));
                continue;
            }
            // Only the first line that ends here can be longer than a piece: every later one
            // lies within these 16 bytes and makes one piece.
            endLine(i + static_cast<size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
            if (mask) {
                pieces += static_cast<size_t>(__builtin_popcount(mask));
                lineStart = i + static_cast<size_t>(31 - __builtin_clz(mask)) + 1;
            }
        }
#else
        for (const void* q; (q = std::memchr(p + lineStart, '\n', n - lineStart));)
            endLine(static_cast<size_t>(static_cast<const unsigned char*>(q) - p));
#endif
        if (n > lineStart) {
            run += n - lineStart;
            lastCr = p[n - 1] == '\r';
        }
        m_pos = m_len;
    }
    pieces += piecesOf(run);
    return pieces;
}

}  // namespace kv
