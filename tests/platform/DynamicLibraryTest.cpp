/*
 * Loads a small test library, looks up its exports as function pointers and calls them, and checks
 * global memory blocks on their own and as handed over by that library. Failures are expected as
 * null results, and the message behind a failed load or lookup is read from GetLibraryError
 * straight after the call. Each test releases the handles it takes, because the held-library test
 * asserts at its start that the library is not loaded in this process.
 */
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

#include <dlfcn.h>

namespace {

using namespace kv;

TEST(PlatformDynamicLibrary, LoadsAndFindsExports) {
    LibraryHandle lib = LoadLibraryFile(FromNativePath(KV_TEST_LIBRARY));
    ASSERT_NE(lib, nullptr) << GetLibraryError();
    auto add = reinterpret_cast<int (*)(int, int)>(GetLibrarySymbol(lib, "kv_test_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);

    EXPECT_EQ(GetLibrarySymbol(lib, "kv_no_such_export"), nullptr);
    // The message has to name the missing symbol, so a failed lookup can be told apart from
    // others.
    EXPECT_NE(GetLibraryError().find("kv_no_such_export"), std::string::npos);
    EXPECT_EQ(GetLibrarySymbol(lib, nullptr), nullptr);
    FreeLibraryFile(lib);
}

TEST(PlatformDynamicLibrary, FailuresGiveNullAndAMessage) {
    EXPECT_EQ(LoadLibraryFile(L"/nonexistent/folder/plugin.so"), nullptr);
    EXPECT_NE(GetLibraryError().find("plugin.so"), std::string::npos);
    // An empty path must not give the program's own handle.
    EXPECT_EQ(LoadLibraryFile(L""), nullptr);
    EXPECT_EQ(GetLibrarySymbol(nullptr, "kv_test_add"), nullptr);
    FreeLibraryFile(nullptr);
}

// A held library outlives the release of the handle that loaded it, and goes with the last one.
TEST(PlatformDynamicLibrary, HeldLibraryStaysLoadedUntilItsLastRelease) {
    auto isLoaded = [] {
        // RTLD_NOLOAD loads nothing, but when the library is present it still adds a reference.
        // Without the dlclose below, the probe itself would keep the library loaded and the last
        // check would fail.
        void* handle = dlopen(KV_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(isLoaded());
    LibraryHandle lib = LoadLibraryFile(FromNativePath(KV_TEST_LIBRARY));
    ASSERT_NE(lib, nullptr) << GetLibraryError();
    LibraryHandle held = HoldLibrary(lib);
    // Holding gives back the same handle with one more reference, so two releases are needed: the
    // library is still loaded after the first and gone after the second.
    ASSERT_EQ(held, lib);
    FreeLibraryFile(lib);
    EXPECT_TRUE(isLoaded());
    auto add = reinterpret_cast<int (*)(int, int)>(GetLibrarySymbol(held, "kv_test_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    FreeLibraryFile(held);
    EXPECT_FALSE(isLoaded());
    EXPECT_EQ(HoldLibrary(nullptr), nullptr);
}

TEST(PlatformDynamicLibrary, HostFreesTheBlockALibraryAllocated) {
    LibraryHandle lib = LoadLibraryFile(FromNativePath(KV_TEST_LIBRARY));
    ASSERT_NE(lib, nullptr) << GetLibraryError();
    auto make = reinterpret_cast<HGLOBAL (*)(const char*)>(GetLibrarySymbol(lib, "kv_test_make_block"));
    ASSERT_NE(make, nullptr);
    HGLOBAL block = make("hello");
    ASSERT_NE(block, nullptr);
    // "hello" takes 5 bytes and 8 zero bytes follow it, which makes 13.
    EXPECT_EQ(GlobalSize(block), 13u);
    const char* text = static_cast<const char*>(GlobalLock(block));
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(std::memcmp(text + 5, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
    FreeLibraryFile(lib);
}

TEST(PlatformGlobalMemory, ZeroFilledAndLockCounted) {
    HGLOBAL h = GlobalAlloc(GHND, 64);
    ASSERT_NE(h, nullptr);
    unsigned char* p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(GlobalLock(h), p);
    // Two locks are open here. The first unlock leaves one and answers true; the second leaves
    // none and answers false, so false here means unlocked, not failed.
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));  // not locked any more
    EXPECT_EQ(GlobalFree(h), nullptr);

    HGLOBAL empty = GlobalAlloc(GHND, 0);
    // A block of size zero still has a real handle, so null remains the sign of a failed
    // allocation.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
    EXPECT_EQ(GlobalAlloc(GHND, static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace
