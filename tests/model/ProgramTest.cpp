// The program-level setters.
#include <gtest/gtest.h>

#include "model/KvNcCode.h"
#include "model/NcProgram.h"

namespace {

constexpr float kHalfPiF = 1.5707964f;

TEST(SetterTest, OnAnEmptyProgramOnlyTheFieldChanges) {
    CKvNcCodePtrArray program;
    SetArcTolerance(program, 0.0f);
    SetRapidFeedrate(program, 5000.0f);
    SetMachiningStartPoint(program, {1, 2, 3});
    EXPECT_TRUE(program.empty());
    EXPECT_EQ(program.arcTolerance, 0.0f);
    EXPECT_EQ(program.rapidFeedrate, 5000.0f);
    EXPECT_EQ(program.machiningStartPoint.x, 1.0f);
    EXPECT_EQ(program.machiningStartPoint.y, 2.0f);
    EXPECT_EQ(program.machiningStartPoint.z, 3.0f);
}

// The G00 line gives up its own 16000 and the plain block its 0, both for 5000, while the G01 line
// keeps the 300 it was built with.
TEST(SetterTest, RapidFeedrateReachesG00LinesAndPlainBlocksUnderG00) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCodeLine("", MODAL_G00, WORD_X, 16000, {1, 0, 0}));
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 300, {2, 0, 0}));
    program.push_back(new CKvNcCode("", MODAL_G00, 0, 0, {2, 0, 0}));
    SetRapidFeedrate(program, 5000.0f);
    EXPECT_EQ(program[0]->feedrate, 5000.0f);
    EXPECT_EQ(program[1]->feedrate, 300.0f);
    EXPECT_EQ(program[2]->feedrate, 5000.0f);
}

TEST(SetterTest, ArcToleranceRetessellatesAndZeroKeepsThePoints) {
    CKvNcCodePtrArray program;
    // A quarter turn of radius 1. The program holds this same object after push_back, so arc can
    // be read after both setter calls.
    auto* arc = new CKvNcCodeArc("", MODAL_G02, {0, 0, 0}, WORD_I, 1, {1, 0, 0}, 1, 0, kHalfPiF,
                                 0.0f);
    program.push_back(arc);
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X, 1, {2, 0, 0}));
    SetArcTolerance(program, 0.01f);
    // The count is kept because the second call must store the 0 without touching the points.
    const size_t count = arc->points.size();
    EXPECT_GT(count, 2u);
    SetArcTolerance(program, 0.0f);
    EXPECT_EQ(program.arcTolerance, 0.0f);
    EXPECT_EQ(arc->points.size(), count);
}

struct StartCase {
    const char* name;
    uint32_t distance;  // the distance bits of every block
};

class StartPointTest : public testing::TestWithParam<StartCase> {};

// Axes that no line has written yet follow the new start point, whether G90 is set or no distance
// bit is.
TEST_P(StartPointTest, UnwrittenAxesFollowTheStart) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCodeLine("", GetParam().distance | MODAL_G01, WORD_X, 1, {10, 0, 200}));
    program.push_back(new CKvNcCodeLine("", GetParam().distance | MODAL_G01, WORD_Y, 1, {10, 20, 200}));
    // The blocks stand for a start of (0, 0, 200), so the displacement is (1, 2, -197). The first
    // block wrote X, which stays 10, while Y becomes 0 + 2 and Z 200 - 197 = 3; in the second
    // block Y is written too and stays 20.
    SetMachiningStartPoint(program, {1, 2, 3});
    EXPECT_EQ(program[0]->endPoint.x, 10);
    EXPECT_EQ(program[0]->endPoint.y, 2);
    EXPECT_EQ(program[0]->endPoint.z, 3);
    EXPECT_EQ(program[1]->endPoint.x, 10);
    EXPECT_EQ(program[1]->endPoint.y, 20);
    EXPECT_EQ(program[1]->endPoint.z, 3);
}

const StartCase kStartCases[] = {{"G90", MODAL_G90}, {"NoDistanceBit", 0}};
INSTANTIATE_TEST_SUITE_P(Setters, StartPointTest, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In G91 the written X moves as well: with d = (5, 5, -100) the end (10, 0, 200) becomes (15, 5,
// 100).
TEST(SetterTest, IncrementalBlocksMoveByTheWholeDisplacement) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCodeLine("", MODAL_G91 | MODAL_G01, WORD_X, 1, {10, 0, 200}));
    SetMachiningStartPoint(program, {5, 5, 100});
    EXPECT_EQ(program[0]->endPoint.x, 15);
    EXPECT_EQ(program[0]->endPoint.y, 5);
    EXPECT_EQ(program[0]->endPoint.z, 100);
}

// A G90 block that writes X, Y and Z fixes the position whatever the start was, so nothing behind
// it depends on the start. The G91 block after it therefore keeps (4, 2, 3).
TEST(SetterTest, CompleteAbsoluteBlockEndsTheWalk) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCodeLine("", MODAL_G90 | MODAL_G01, WORD_X | WORD_Y | WORD_Z, 1,
                                        {1, 2, 3}));
    program.push_back(new CKvNcCodeLine("", MODAL_G91 | MODAL_G01, WORD_X, 1, {4, 2, 3}));
    SetMachiningStartPoint(program, {5, 5, 100});
    EXPECT_EQ(program.machiningStartPoint.z, 100);
    EXPECT_EQ(program[0]->endPoint.x, 1);
    EXPECT_EQ(program[1]->endPoint.x, 4);
    EXPECT_EQ(program[1]->endPoint.z, 3);
}

// The first block writes the same three axes but carries no G90, so the walk goes on. Its own X
// stays 1, and the G91 block behind it moves from (4, 2, 3) to (9, 7, -97).
TEST(SetterTest, BlockWithoutDistanceBitNeverEndsTheWalk) {
    CKvNcCodePtrArray program;
    program.push_back(new CKvNcCodeLine("", MODAL_G01, WORD_X | WORD_Y | WORD_Z, 1, {1, 2, 3}));
    program.push_back(new CKvNcCodeLine("", MODAL_G91 | MODAL_G01, WORD_X, 1, {4, 2, 3}));
    SetMachiningStartPoint(program, {5, 5, 100});  // d = (5, 5, -100)
    EXPECT_EQ(program[0]->endPoint.x, 1);
    EXPECT_EQ(program[1]->endPoint.x, 9);
    EXPECT_EQ(program[1]->endPoint.y, 7);
    EXPECT_EQ(program[1]->endPoint.z, -97);
}

TEST(SetterTest, ArcsMoveTheirCentreWithTheirEnd) {
    CKvNcCodePtrArray program;
    // With the old start (0, 0, 200) the displacement is (1, 1, -199): the centre (0, 5, 200) goes
    // to (1, 6, 1) and the end's Y from 10 to 11. Centre and end must move together, or the radius
    // of 5 would no longer fit.
    auto* arc = new CKvNcCodeArc("", MODAL_G91 | MODAL_G02, {0, 5, 200}, WORD_J, 1, {0, 10, 200},
                                 5, 0, 3.1415927f, 0);
    program.push_back(arc);
    SetMachiningStartPoint(program, {1, 1, 1});
    EXPECT_EQ(arc->center.x, 1);
    EXPECT_EQ(arc->center.y, 6);
    EXPECT_EQ(arc->center.z, 1);
    EXPECT_EQ(arc->endPoint.y, 11);
}

}  // namespace
