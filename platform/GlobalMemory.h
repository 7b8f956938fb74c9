// Movable global memory handles for what crosses the plug-in boundary: a plug-in allocates, the host
// locks, reads and frees. Header-only, so that host and plug-ins share one allocator (the C
// library's) and one block layout.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace kv {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

struct GlobalBlock {
    std::size_t size;
    unsigned lockCount;
    alignas(std::max_align_t) unsigned char data[1];
};

// Allocates bytes of memory (zero-filled with GMEM_ZEROINIT). Null when memory is lacking.
inline HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes) {
    const std::size_t header = offsetof(GlobalBlock, data);
    if (bytes > static_cast<std::size_t>(-1) - header - 1) return nullptr;
    void* raw = std::malloc(header + (bytes ? bytes : 1));
    if (!raw) return nullptr;
    HGLOBAL block = static_cast<HGLOBAL>(raw);
    block->size = bytes;
    block->lockCount = 0;
    if (flags & GMEM_ZEROINIT) std::memset(block->data, 0, bytes ? bytes : 1);
    return block;
}

// The address of the block's memory; counts a lock. Null for a null handle.
inline void* GlobalLock(HGLOBAL h) {
    if (!h) return nullptr;
    ++h->lockCount;
    return h->data;
}

// Releases one lock. Returns true while the block is still locked.
inline bool GlobalUnlock(HGLOBAL h) {
    if (!h || h->lockCount == 0) return false;
    --h->lockCount;
    return h->lockCount != 0;
}

inline std::size_t GlobalSize(HGLOBAL h) { return h ? h->size : 0; }

// Frees the block. Returns null on success (also for a null handle), as the Windows call does.
inline HGLOBAL GlobalFree(HGLOBAL h) {
    std::free(h);
    return nullptr;
}

}  // namespace kv
