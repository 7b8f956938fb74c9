// Helpers shared by the test plug-ins: a text block in global memory, a hit block.
#pragma once

#include <cstring>
#include <vector>

#include "analysis/KvPlugin.h"

// The size counts the terminating zero, so "Stall" takes 6 bytes and an empty text still gets a
// block of 1. The block is unlocked but not freed here; null means the allocation failed.
inline HGLOBAL NewTextBlock(const char* text) {
    const size_t size = std::strlen(text) + 1;
    HGLOBAL block = kv::GlobalAlloc(kv::GHND, size);
    if (!block) return nullptr;
    std::memcpy(kv::GlobalLock(block), text, size);
    kv::GlobalUnlock(block);
    return block;
}

inline int ReturnHits(const std::vector<uint32_t>& hits, uint32_t* hitCount, HGLOBAL* hitIndices) {
    *hitCount = static_cast<uint32_t>(hits.size());
    *hitIndices = nullptr;
    // No hits is still a success: the count is 0 and the handle stays null, so no zero-byte block
    // is requested.
    if (hits.empty()) return 1;
    HGLOBAL block = kv::GlobalAlloc(kv::GHND, hits.size() * sizeof(uint32_t));
    if (!block) return -1;
    std::memcpy(kv::GlobalLock(block), hits.data(), hits.size() * sizeof(uint32_t));
    kv::GlobalUnlock(block);
    *hitIndices = block;
    return 1;
}

inline int AnswerInfo(HGLOBAL* checkName, HGLOBAL* referenceName, double* referenceDefault,
                      const char* name, const char* refName, double value) {
    // The check comes before the first write, so a refusal leaves the outputs untouched.
    if (!checkName || !referenceName || !referenceDefault) return 0;
    *checkName = NewTextBlock(name);
    *referenceName = NewTextBlock(refName);
    *referenceDefault = value;
    return 1;
}
