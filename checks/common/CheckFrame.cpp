#include "checks/common/CheckFrame.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace kvcheck {

NcPoint GetBlockStartPoint(std::size_t index, const CKvNcCodePtrArray& program) {
    if (index == 0) return program.machiningStartPoint;
    return program.at(index - 1)->endPoint;
}

namespace {

// A new unlocked text block holding text and its NUL; null when memory is lacking.
HGLOBAL NewTextBlock(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    HGLOBAL block = kv::GlobalAlloc(kv::GMEM_MOVEABLE | kv::GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    char* data = static_cast<char*>(kv::GlobalLock(block));
    std::memcpy(data, text, size);
    kv::GlobalUnlock(block);
    return block;
}

}  // namespace
}  // namespace kvcheck

// Answers 0 without writing anything when a pointer is null, and also when a text block cannot be
// allocated (then nothing stays allocated and both handles are null); 1 otherwise.
KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    if (!checkName || !referenceName || !referenceDefault) return 0;
    HGLOBAL name = kvcheck::NewTextBlock(kvcheck::kCheckName);
    HGLOBAL reference = name ? kvcheck::NewTextBlock(kvcheck::kReferenceName) : nullptr;
    if (!reference) {
        kv::GlobalFree(name);
        return 0;
    }
    *checkName = name;
    *referenceName = reference;
    *referenceDefault = kvcheck::kReferenceDefault;
    return 1;
}

// Collects the flagged indices in ascending order and hands them over in one new block. An
// exception never leaves the library: it answers -1 with no hits and no block.
KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double referenceValue) {
    if (!program || !hitCount || !hitIndices) return -1;
    *hitCount = 0;
    *hitIndices = nullptr;
    std::vector<uint32_t> hits;
    try {
        std::unique_ptr<kvcheck::CBlockRule> rule = kvcheck::MakeBlockRule(referenceValue);
        const std::size_t count = program->size();
        for (std::size_t i = 0; i < count; ++i) {
            if (rule->IsFlagged(*program, i)) hits.push_back(static_cast<uint32_t>(i));
        }
    } catch (...) {
        return -1;
    }
    const std::size_t n = hits.size();
    *hitCount = static_cast<uint32_t>(n);
    if (n == 0) return 1;
    HGLOBAL block = kv::GlobalAlloc(kv::GMEM_MOVEABLE | kv::GMEM_ZEROINIT, n * sizeof(uint32_t));
    if (!block) return -1;
    void* data = kv::GlobalLock(block);
    std::memcpy(data, hits.data(), n * sizeof(uint32_t));
    kv::GlobalUnlock(block);
    *hitIndices = block;
    return 1;
}

static_assert(std::is_same_v<decltype(&GetPluginInfo), GetPluginInfoProc>,
              "GetPluginInfo matches the boundary");
static_assert(std::is_same_v<decltype(&CheckNcCode), CheckNcCodeProc>,
              "CheckNcCode matches the boundary");
