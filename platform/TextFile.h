// Text-mode file reading with the behaviour of the Windows C runtime's "rt" mode on any file:
// CR LF arrives as LF (a lone CR stays), a Ctrl-Z byte (0x1A) ends the file, and Gets behaves as
// fgets. Other bytes, NUL included, are passed on as they are.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class TextFileReader {
public:
    TextFileReader() = default;
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Opens path for reading. Returns false (and stays closed) when the path is null, the file
    // cannot be opened, or it names a folder.
    bool Open(const char* path);
    // Takes over fd, a descriptor open for reading, and reads on from where it stands; the reader
    // closes it. Returns false (and closes fd) when fd is not valid or names a folder.
    bool OpenDescriptor(int fd);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // fgets: reads at most size - 1 bytes into buf, stopping after an LF, and terminates them with
    // NUL. Returns buf, or nullptr when nothing could be read (end of file or a read error; buf is
    // then left as it was). Sets the end-of-file indicator when the end (or a Ctrl-Z) is reached.
    char* Gets(char* buf, int size);
    // Gets that also reports what it copied: *length is the number of bytes before the NUL, and
    // *lineEnd the offset of the first LF or CR among them (*length when there is none).
    char* Gets(char* buf, int size, size_t* length, size_t* lineEnd);

    // Readable bytes that follow every piece that NextPiece hands over.
    static constexpr size_t kPieceSlack = 64;

    // The piece that Gets with a buffer of size bytes would give next, handed over without a copy
    // where it lies whole in the reader's buffer and ends at an LF with no CR in front of it (the
    // common line); any other piece is assembled as Gets does. Returns nullptr where Gets would.
    // *length and *lineEnd as for Gets. The piece stays valid until the next call on the reader
    // and must not be written. At least kPieceSlack readable bytes follow its *length bytes; when
    // the piece holds no line end, the first of them is a NUL.
    const char* NextPiece(int size, size_t* length, size_t* lineEnd);

    // The number of pieces that Gets with a buffer of bufferSize bytes would still yield, found
    // without copying them: each LF ends a piece (CR LF counting as the LF), and a line of more
    // than bufferSize - 2 bytes gives one piece per bufferSize - 1 of them. Reads to the end like
    // such a Gets loop, so afterwards the indicators are those that the loop leaves. 0 when the
    // file is not open or bufferSize is below 2 (a piece would hold no byte). keepGoing, when
    // given, is asked before every read of at most 64 KiB; once it answers false the count ends
    // there, with the pieces counted so far, and the file stays where it was read to.
    size_t CountPieces(int bufferSize, const std::function<bool()>& keepGoing = nullptr);

    bool Eof() const { return m_eof; }
    bool Error() const { return m_error; }

    // Back to the first byte; clears the end-of-file and error indicators.
    void Rewind();

private:
    // Moves the unread bytes to the front of the buffer and reads more after them. Stops the
    // source at a Ctrl-Z byte. False when no byte could be added (the source has ended).
    bool Fill();

    static constexpr size_t kBufferSize = 65536;
    // A line end is looked for 16 bytes at a time; the bytes behind the buffer let the last
    // look read past the bytes held without leaving the array, and give the pieces handed over
    // in place their slack.
    static constexpr size_t kScanPadding = kPieceSlack;
    static_assert(kScanPadding >= 16, "a line end is looked for 16 bytes at a time");

    std::FILE* m_file = nullptr;
    unsigned char m_buf[kBufferSize + kScanPadding] = {};
    std::vector<char> m_piece;     // where NextPiece assembles the pieces it cannot hand over in place
    size_t m_pos = 0;              // next unread byte of m_buf
    size_t m_len = 0;              // bytes held in m_buf
    bool m_sourceDone = false;     // the file gave its last byte, a Ctrl-Z was met, or a read failed
    bool m_eof = false;
    bool m_error = false;
};

}  // namespace kv
