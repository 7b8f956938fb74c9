// Programs made block by block, for feeding the checks exact float values without the reader.
#pragma once

#include <memory>
#include <vector>

#include "model/KvNcCode.h"

namespace kvtest {

struct BlockSpec {
    int kind = NCTYPE_PLAIN;
    NcPoint end = {0.0f, 0.0f, 0.0f};
    float feed = 0.0f;
    uint32_t modal = MODAL_G17 | MODAL_G90;
    NcPoint center = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    float startAngle = 0.0f;
    float sweep = 0.0f;
};

inline BlockSpec Plain(float x, float y, float z) {
    BlockSpec b;
    b.end = {x, y, z};
    return b;
}

inline BlockSpec Line(float x, float y, float z, float feed = 600.0f) {
    BlockSpec b;
    b.kind = NCTYPE_LINE;
    b.modal |= MODAL_G01;
    b.end = {x, y, z};
    b.feed = feed;
    return b;
}

// An XY arc of radius 10 about the origin that starts at angle 0 (the point (0, 10)) and sweeps
// by sweep; only the sweep matters to the checks that read it.
inline BlockSpec ArcXY(float sweep, float feed = 600.0f) {
    BlockSpec b;
    b.kind = NCTYPE_ARC;
    b.modal |= sweep >= 0.0f ? MODAL_G02 : MODAL_G03;
    b.end = {0.0f, 10.0f, 0.0f};
    b.feed = feed;
    b.radius = 10.0f;
    b.sweep = sweep;
    return b;
}

inline std::unique_ptr<CKvNcCodePtrArray> MakeProgram(const std::vector<BlockSpec>& blocks,
                                                      NcPoint start = {0.0f, 0.0f, 200.0f}) {
    auto program = std::make_unique<CKvNcCodePtrArray>();
    program->machiningStartPoint = start;
    program->arcTolerance = 0.0f;
    for (const BlockSpec& b : blocks) {
        CKvNcCode* block = nullptr;
        if (b.kind == NCTYPE_LINE) {
            block = new CKvNcCodeLine("", b.modal, 0, b.feed, b.end);
        } else if (b.kind == NCTYPE_ARC) {
            block = new CKvNcCodeArc("", b.modal, b.center, 0, b.feed, b.end, b.radius,
                                     b.startAngle, b.sweep, 0.0f);
        } else {
            block = new CKvNcCode("", b.modal, 0, b.feed, b.end);
        }
        program->push_back(block);
    }
    return program;
}

}  // namespace kvtest
