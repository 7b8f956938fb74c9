// CheckNcCode stands for a plug-in that hangs: it flags block 0 only once the test has released
// it (or after 30 s). StallEntered tells whether a call has begun.
#include <atomic>
#include <chrono>
#include <thread>

#include "PluginText.h"

namespace {
std::atomic<bool> g_entered{false};
std::atomic<bool> g_released{false};
}  // namespace

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, "Stall", "", 0.0);
}

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double /*referenceValue*/) {
    if (!program || !hitCount || !hitIndices) return -1;
    g_entered = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!g_released && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ReturnHits({0}, hitCount, hitIndices);
}

KV_PLUGIN_EXPORT int StallEntered() { return g_entered ? 1 : 0; }
KV_PLUGIN_EXPORT void ReleaseStall() { g_released = true; }
