// CheckNcCode answers -1 after writing a count, or throws when the reference value is negative.
#include <new>

#include "PluginText.h"

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, "Failing", "閾値", 2.5);
}

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double referenceValue) {
    if (!program || !hitCount || !hitIndices) return -1;
    if (referenceValue < 0) throw std::bad_alloc();
    *hitCount = 1;
    return -1;
}
