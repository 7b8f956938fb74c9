/*
 * Loads check plug-ins by name with dlopen and runs them on a program, turning the block they
 * return into a plain result. A test gets a LoadedCheck from FindCheck and hands it to RunCheck,
 * which copies the hits and frees the block. Library handles stay open, so the function pointers
 * remain callable until the process ends.
 */
#include "tests/checks/CheckPlugins.h"

#include <dlfcn.h>

#include <map>

#include <gtest/gtest.h>

namespace kvtest {

const LoadedCheck* FindCheck(const std::string& library) {
    static std::map<std::string, LoadedCheck> loaded;
    auto found = loaded.find(library);
    if (found != loaded.end()) return &found->second;
    const std::string path = std::string(KV_PLUGIN_DIR) + "/" + library + ".so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return nullptr;
    }
    LoadedCheck check;
    check.library = library;
    check.getPluginInfo = reinterpret_cast<GetPluginInfoProc>(dlsym(handle, kGetPluginInfoName));
    check.checkNcCode = reinterpret_cast<CheckNcCodeProc>(dlsym(handle, kCheckNcCodeName));
    if (!check.getPluginInfo || !check.checkNcCode) {
        ADD_FAILURE() << path << " lacks an export";
        return nullptr;
    }
    // Map nodes do not move on later inserts, so pointers handed out earlier stay valid.
    return &loaded.emplace(library, check).first->second;
}

CheckResult RunCheck(const LoadedCheck& check, CKvNcCodePtrArray* program, double referenceValue) {
    CheckResult result;
    HGLOBAL block = nullptr;
    result.answer = check.checkNcCode(program, &result.count, &block, referenceValue);
    if (block) {
        result.blockReturned = true;
        result.blockSize = kv::GlobalSize(block);
        result.blockLocks = block->lockCount;
        const auto* indices = static_cast<const uint32_t*>(kv::GlobalLock(block));
        // The length comes from the block's size, not from count, so tests can compare the two.
        result.hits.assign(indices, indices + result.blockSize / sizeof(uint32_t));
        kv::GlobalUnlock(block);
        kv::GlobalFree(block);
    }
    return result;
}

}  // namespace kvtest
