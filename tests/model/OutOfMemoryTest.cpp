// Out of memory while a block is made: the read ends with -1 and an empty program. This binary
// replaces the global allocation functions and the text duplication with versions that can be
// told to fail the n-th call from now.
// The replaced allocation functions pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/NcReader.h"

namespace {

// Calls left before the next one fails; negative: never fail.
long g_newCountdown = -1;
long g_dupCountdown = -1;

bool ShouldFail(long& countdown) {
    if (countdown < 0) return false;
    return countdown-- == 0;
}

}  // namespace

void* operator new(size_t size) {
    if (ShouldFail(g_newCountdown)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

// The block text copy goes through strdup; this definition takes its place in this binary.
extern "C" char* strdup(const char* s) noexcept {
    if (ShouldFail(g_dupCountdown)) return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

namespace {

struct OomCase {
    const char* name;
    bool failText;  // else the allocation of a block (or of the block array) fails
    long countdown;
};

// A file of 6 lines; the reader reserves the block array once, then makes one block and one text
// copy per line.
const OomCase kOomCases[] = {
    {"FirstTextCopy", true, 0},
    {"FourthTextCopy", true, 3},
    {"LastTextCopy", true, 5},
    {"BlockArray", false, 0},
    {"FirstBlock", false, 1},
    {"FifthBlock", false, 5},
};

class OutOfMemoryTest : public testing::TestWithParam<OomCase> {};

TEST_P(OutOfMemoryTest, ReadFailsWithAnEmptyProgram) {
    const OomCase& c = GetParam();
    TempNcFile file("G01 X1. F100\nG02 X2. I1.\n(COMMENT)\n\nG00 Z5.\nG03 X0. I-1.\n");
    CKvNcCodePtrArray program;
    program.arcTolerance = 0;
    (c.failText ? g_dupCountdown : g_newCountdown) = c.countdown;
    const int result = ParseNcFile(file.path(), &program);
    const bool failed = (c.failText ? g_dupCountdown : g_newCountdown) < 0;
    g_dupCountdown = g_newCountdown = -1;
    EXPECT_TRUE(failed) << "the allocation meant to fail was never made";
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(program.empty());

    // Memory is back: the same file reads in full.
    EXPECT_EQ(ParseNcFile(file.path(), &program), 1);
    EXPECT_EQ(program.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Reader, OutOfMemoryTest, testing::ValuesIn(kOomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutOfMemoryBlockTest, TextCopyFailureRaisesBadAlloc) {
    g_dupCountdown = 0;
    EXPECT_THROW(CKvNcCodeLine("G01 X1.", MODAL_G01, WORD_X, 1, {1, 0, 0}), std::bad_alloc);
    g_dupCountdown = 0;
    EXPECT_THROW(CKvNcCodeArc("G02 I1.", MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1, 0.1f),
                 std::bad_alloc);
    g_dupCountdown = -1;
}

TEST(OutOfMemoryBlockTest, TessellationFailureReleasesTheArc) {
    // The points array is the first allocation of the arc once its text is copied.
    g_newCountdown = 0;
    EXPECT_THROW(CKvNcCodeArc("G02 I1.", MODAL_G02, {1, 0, 0}, WORD_I, 1, {0, 0, 0}, 1, 0, 1, 0.1f),
                 std::bad_alloc);
    g_newCountdown = -1;
}

}  // namespace
