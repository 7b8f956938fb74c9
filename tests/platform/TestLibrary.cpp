// Loaded by the dynamic-library tests.
#include "platform/GlobalMemory.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) int kv_test_add(int a, int b) { return a + b; }

// A zero-filled block holding text, allocated here and freed by the host.
extern "C" __attribute__((visibility("default"))) kv::HGLOBAL kv_test_make_block(const char* text) {
    const std::size_t n = std::strlen(text);
    kv::HGLOBAL block = kv::GlobalAlloc(kv::GHND, n + 8);
    if (!block) return nullptr;
    std::memcpy(kv::GlobalLock(block), text, n);
    kv::GlobalUnlock(block);
    return block;
}
