// The five check plug-ins as the tests reach them: loaded from the build's plug-in folder, with a
// call of CheckNcCode that collects the hits and frees what the plug-in returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/KvPlugin.h"

namespace kvtest {

struct LoadedCheck {
    std::string library;  // file name without extension
    GetPluginInfoProc getPluginInfo = nullptr;
    CheckNcCodeProc checkNcCode = nullptr;
};

// The plug-in built as library (such as "Tessolm"), loaded once per test binary. Fails the
// current test and returns null when it cannot be loaded.
const LoadedCheck* FindCheck(const std::string& library);

struct CheckResult {
    int answer = 0;
    uint32_t count = 0;
    std::vector<uint32_t> hits;   // the indices of the hit block, empty without one
    bool blockReturned = false;
    std::size_t blockSize = 0;    // bytes of the hit block
    unsigned blockLocks = 0;      // locks the plug-in left on it
};

// Runs the check on program with the reference value and frees the hit block.
CheckResult RunCheck(const LoadedCheck& check, CKvNcCodePtrArray* program, double referenceValue);

}  // namespace kvtest
