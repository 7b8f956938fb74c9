#include "platform/TextFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kv::TextFileReader;

// Reads the file piece by piece with a 260-byte buffer, as the program does. Every piece is also
// checked against the length and the first line end that Gets reports for it.
std::vector<std::string> ReadPieces(const std::string& path, int size = 260) {
    std::vector<std::string> pieces;
    TextFileReader reader;
    if (!reader.Open(path.c_str())) return pieces;
    std::vector<char> buf(size);
    size_t length = 0, lineEnd = 0;
    while (reader.Gets(buf.data(), size, &length, &lineEnd)) {
        const std::string copied(buf.data(), length);
        EXPECT_EQ(buf[length], '\0');
        EXPECT_EQ(lineEnd, std::min(copied.find_first_of("\r\n"), length)) << copied;
        pieces.emplace_back(buf.data());
    }
    EXPECT_TRUE(reader.Eof());
    EXPECT_FALSE(reader.Error());
    return pieces;
}

// Reads the file piece by piece as NextPiece hands the pieces over, checking each against the
// contract: the length and first line end as Gets reports them, a NUL behind a piece without a
// line end, and the slack behind every piece readable (the bytes are touched, for the memory
// checkers).
std::vector<std::string> ReadNextPieces(const std::string& path, int size = 260) {
    std::vector<std::string> pieces;
    TextFileReader reader;
    if (!reader.Open(path.c_str())) return pieces;
    size_t length = 0, lineEnd = 0;
    volatile unsigned char slackByte = 0;
    while (const char* piece = reader.NextPiece(size, &length, &lineEnd)) {
        const std::string copied(piece, length);
        EXPECT_EQ(lineEnd, std::min(copied.find_first_of("\r\n"), length)) << copied;
        if (lineEnd == length) {
            EXPECT_EQ(piece[length], '\0');
        }
        for (size_t k = 0; k < TextFileReader::kPieceSlack; ++k) slackByte = piece[length + k];
        (void)slackByte;
        pieces.push_back(copied);
    }
    EXPECT_TRUE(reader.Eof());
    EXPECT_FALSE(reader.Error());
    return pieces;
}

// Counts the pieces without reading them; the reader must then stand where a Gets loop ends.
size_t CountPieces(const std::string& path, int size = 260) {
    TextFileReader reader;
    if (!reader.Open(path.c_str())) return 0;
    const size_t count = reader.CountPieces(size);
    EXPECT_TRUE(reader.Eof());
    EXPECT_FALSE(reader.Error());
    char buf[8];
    EXPECT_EQ(reader.Gets(buf, sizeof buf), nullptr);
    return count;
}

// What the text mode of the Windows C runtime makes of the bytes, cut as fgets cuts them.
std::vector<std::string> ReferencePieces(const std::string& bytes, size_t size = 260) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1A') break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '\n' || piece.size() == size - 1) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

struct PieceCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> pieces;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

std::string X(size_t n) { return std::string(n, 'x'); }

const PieceCase kPieceCases[] = {
    {"LfLines", "a\nb\n", {"a\n", "b\n"}},
    {"CrLfReadAsLf", "a\r\nb\r\n", {"a\n", "b\n"}},
    {"LoneCrKept", "a\rb\n", {"a\rb\n"}},
    {"CrBeforeCrLf", "a\r\r\nb", {"a\r\n", "b"}},
    {"CrAtEndOfFile", "a\r", {"a\r"}},
    {"LfCrIsNotAPair", "a\n\rb", {"a\n", "\rb"}},
    {"LastLineWithoutLf", "ab\ncd", {"ab\n", "cd"}},
    {"EmptyFile", "", {}},
    {"CtrlZInTheMiddle", "a\nb\x1A" "c\nd\n", {"a\n", "b"}},
    {"CtrlZFirst", "\x1A" "abc\n", {}},
    {"CrBeforeCtrlZStays", "a\r\x1A\n", {"a\r"}},
    {"Line258FitsOnePiece", X(258) + "\n", {X(258) + "\n"}},
    {"Line259SplitsBeforeLf", X(259) + "\n", {X(259), "\n"}},
    {"Line300InTwoPieces", X(300) + "\n", {X(259), X(41) + "\n"}},
    {"CrLfCountsAsOneByte", X(258) + "\r\n", {X(258) + "\n"}},
    {"CrLfAfterFullPiece", X(259) + "\r\nz", {X(259), "\n", "z"}},
    {"LoneCrEndsFullPiece", X(258) + "\ry\n", {X(258) + "\r", "y\n"}},
    {"CrCrLfAfter258", X(258) + "\r\r\n", {X(258) + "\r", "\n"}},
    {"Line518InTwoPieces", X(518) + "\n", {X(259), X(259), "\n"}},
    {"Line517AndCrLf", X(517) + "\r\n", {X(259), X(258) + "\n"}},
    {"Line519InThreePieces", X(519) + "\n", {X(259), X(259), "x\n"}},
    {"Line518WithoutLf", X(518), {X(259), X(259)}},
    {"LongLastLineWithoutLf", "a\n" + X(300), {"a\n", X(259), X(41)}},
    {"OnlyLineEnds", "\n\r\n\r\r\n", {"\n", "\n", "\r\n"}},
};

class TextFilePieces : public testing::TestWithParam<PieceCase> {};

TEST_P(TextFilePieces, MatchesTextModeFgets) {
    kvtest::TempFolder dir;
    const std::string path = dir.Write("in.nc", GetParam().bytes);
    EXPECT_EQ(ReadPieces(path), GetParam().pieces);
    EXPECT_EQ(ReferencePieces(GetParam().bytes), GetParam().pieces);
    EXPECT_EQ(CountPieces(path), GetParam().pieces.size());
}

INSTANTIATE_TEST_SUITE_P(PlatformTextFile, TextFilePieces, testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of every length with CR, LF and CR LF in a dense mix, so that pairs and lone CRs fall on
// every position of the reader's internal blocks.
TEST(PlatformTextFile, LargeMixedFileMatchesReference) {
    std::string bytes;
    unsigned seed = 12345;
    while (bytes.size() < 600000) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = (seed >> 16) % 100;
        if (r < 20) bytes += "\r\n";
        else if (r < 30) bytes += '\r';
        else if (r < 40) bytes += '\n';
        else if (r < 41) bytes += std::string(400 + seed % 300, 'y');
        else bytes += static_cast<char>('a' + r % 26);
    }
    kvtest::TempFolder dir;
    const std::string path = dir.Write("mix.nc", bytes);
    EXPECT_EQ(ReadPieces(path), ReferencePieces(bytes));
    EXPECT_EQ(ReadPieces(path, 7), ReferencePieces(bytes, 7));
    EXPECT_EQ(ReadNextPieces(path), ReferencePieces(bytes));
    EXPECT_EQ(ReadNextPieces(path, 7), ReferencePieces(bytes, 7));
    for (int size : {2, 7, 16, 17, 259, 260, 261}) {
        EXPECT_EQ(CountPieces(path, size), ReferencePieces(bytes, size).size()) << size;
        EXPECT_EQ(CountPieces(path, size), ReadPieces(path, size).size()) << size;
    }
}

// CR LF pairs and lone CRs placed exactly on the 64 KiB boundaries of the reader's blocks.
TEST(PlatformTextFile, CrLfSplitAcrossBlockBoundary) {
    for (size_t boundary : {65536u, 65536u * 2 - 1, 65536u * 3 - 2}) {
        for (const char* tail : {"\r\n", "\ry", "\r\r\n"}) {
            std::string bytes;
            while (bytes.size() + 100 < boundary - 1) bytes += std::string(99, 'x') + "\n";
            bytes += std::string(boundary - 1 - bytes.size(), 'z');
            bytes += tail;
            bytes += "end\n";
            kvtest::TempFolder dir;
            const std::string path = dir.Write("edge.nc", bytes);
            EXPECT_EQ(ReadPieces(path), ReferencePieces(bytes)) << boundary << " " << tail;
            EXPECT_EQ(ReadNextPieces(path), ReferencePieces(bytes)) << boundary << " " << tail;
            EXPECT_EQ(CountPieces(path), ReferencePieces(bytes).size()) << boundary << " " << tail;
        }
    }
}

TEST(PlatformTextFile, NulBytesArePassedOn) {
    kvtest::TempFolder dir;
    const std::string path = dir.Write("nul.nc", std::string("a\0b\n", 4));
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    char buf[260];
    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(reader.Gets(buf, sizeof buf), buf);
    EXPECT_EQ(std::string(buf, 5), std::string("a\0b\n\0", 5));
    // NUL bytes are bytes like any other for the count too.
    EXPECT_EQ(CountPieces(dir.Write("nul2.nc", std::string("\0\0\n\0", 4))), 2u);
    EXPECT_EQ(CountPieces(dir.Write("nul3.nc", std::string(259, '\0') + "\n")), 2u);
    const std::vector<std::string> inPlace = {std::string("a\0b\n", 4), std::string("\0", 1)};
    EXPECT_EQ(ReadNextPieces(dir.Write("nul4.nc", std::string("a\0b\n\0", 5))), inPlace);
}

TEST(PlatformTextFile, HugeLineStaysInsideTheBuffer) {
    kvtest::TempFolder dir;
    const size_t size = 10 * 1024 * 1024;
    const std::string path = dir.Write("long.nc", std::string(size, 'x') + "\n");
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    char buf[260 + 16];
    std::memset(buf, '#', sizeof buf);
    size_t total = 0, pieces = 0;
    while (reader.Gets(buf, 260)) {
        total += std::strlen(buf);
        ++pieces;
    }
    EXPECT_EQ(total, size + 1);
    EXPECT_EQ(pieces, size / 259 + 1);  // full pieces, then the rest with the LF
    EXPECT_EQ(std::string(buf + 260, 16), std::string(16, '#'));
    EXPECT_EQ(CountPieces(path), pieces);
}

TEST(PlatformTextFile, EofOnlyWhenTheEndIsReached) {
    kvtest::TempFolder dir;
    TextFileReader reader;
    char buf[260];

    ASSERT_TRUE(reader.Open(dir.Write("lf.nc", "a\n").c_str()));
    ASSERT_NE(reader.Gets(buf, sizeof buf), nullptr);
    EXPECT_FALSE(reader.Eof());
    std::strcpy(buf, "keep");
    EXPECT_EQ(reader.Gets(buf, sizeof buf), nullptr);
    EXPECT_TRUE(reader.Eof());
    EXPECT_STREQ(buf, "keep");

    ASSERT_TRUE(reader.Open(dir.Write("nolf.nc", "a").c_str()));
    ASSERT_NE(reader.Gets(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "a");
    EXPECT_TRUE(reader.Eof());
}

TEST(PlatformTextFile, RewindClearsEofAndReadsAgain) {
    kvtest::TempFolder dir;
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("z.nc", "one\r\ntwo\x1Athree\n").c_str()));
    char buf[260];
    while (reader.Gets(buf, sizeof buf)) {
    }
    EXPECT_TRUE(reader.Eof());
    EXPECT_STREQ(buf, "two");
    reader.Rewind();
    EXPECT_FALSE(reader.Eof());
    EXPECT_FALSE(reader.Error());
    ASSERT_NE(reader.Gets(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "one\n");
}

TEST(PlatformTextFile, CountThenRewindAndRead) {
    kvtest::TempFolder dir;
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("c.nc", "one\r\ntwo\nthree").c_str()));
    EXPECT_EQ(reader.CountPieces(260), 3u);
    EXPECT_EQ(reader.CountPieces(260), 0u);  // nothing is left behind the end
    reader.Rewind();
    char buf[260];
    ASSERT_NE(reader.Gets(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "one\n");
    EXPECT_EQ(reader.CountPieces(260), 2u);  // counts from where the reading stands
    EXPECT_EQ(reader.CountPieces(1), 0u);
    EXPECT_EQ(reader.CountPieces(0), 0u);
    TextFileReader closed;
    EXPECT_EQ(closed.CountPieces(260), 0u);
}

// The count asks before every read of the file whether to go on, and ends at the first no. With
// lines of 16 bytes each read of 64 KiB holds 4096 whole lines.
TEST(PlatformTextFile, CountAsksBeforeEveryReadAndEndsWhenToldToStop) {
    kvtest::TempFolder dir;
    std::string bytes;
    for (int i = 0; i < 3 * 4096 + 10; ++i) bytes += "G01 X1. Y2. Z3.\n";
    const std::string path = dir.Write("k.nc", bytes);
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    int asked = 0;
    EXPECT_EQ(reader.CountPieces(260, [&] { return ++asked < 3; }), 2u * 4096);
    EXPECT_EQ(asked, 3);
    reader.Rewind();
    asked = 0;
    EXPECT_EQ(reader.CountPieces(260, [&] { return ++asked > 0; }), 3u * 4096 + 10);
    EXPECT_EQ(asked, 5);  // four reads with bytes and the one that finds the end
}

TEST(PlatformTextFile, SmallBuffers) {
    kvtest::TempFolder dir;
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("s.nc", "ab\n").c_str()));
    char buf[4] = "zzz";
    EXPECT_EQ(reader.Gets(buf, 1), buf);  // room for the terminator only
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(reader.Gets(buf, 0), nullptr);
    EXPECT_EQ(reader.Gets(nullptr, 10), nullptr);
    ASSERT_EQ(reader.Gets(buf, 2), buf);
    EXPECT_STREQ(buf, "a");
}

TEST(PlatformTextFile, OpenRefusesFoldersAndMissingFiles) {
    kvtest::TempFolder dir;
    TextFileReader reader;
    EXPECT_FALSE(reader.Open(dir.path().c_str()));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Open(dir.Path("missing.nc").c_str()));
    EXPECT_FALSE(reader.Open(nullptr));
    char buf[16];
    EXPECT_EQ(reader.Gets(buf, sizeof buf), nullptr);
}

// A descriptor handed over is read on from where it stands and closed with the reader; a folder's
// is refused and closed at once.
TEST(PlatformTextFile, DescriptorIsReadFromWhereItStandsAndClosedByTheReader) {
    kvtest::TempFolder dir;
    const std::string path = dir.Write("a.nc", "G00\r\nX1.\n");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 5, SEEK_SET), 5);
    {
        TextFileReader reader;
        ASSERT_TRUE(reader.OpenDescriptor(fd));
        char buf[16];
        ASSERT_EQ(reader.Gets(buf, sizeof buf), buf);
        EXPECT_STREQ(buf, "X1.\n");
        EXPECT_EQ(reader.Gets(buf, sizeof buf), nullptr);
        EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed with the reader";

    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    TextFileReader reader;
    EXPECT_FALSE(reader.OpenDescriptor(folder));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(::fcntl(folder, F_GETFD), -1) << "closed when refused";
    EXPECT_FALSE(reader.OpenDescriptor(-1));
}

}  // namespace
