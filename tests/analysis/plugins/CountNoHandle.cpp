// Answers 1 with a count of 3 and no hit block.
#include "PluginText.h"

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, "CountNoHandle", "", 0.0);
}

// Null arguments give -1 before anything is written. Otherwise the answer is success with a count
// of 3 and a null handle, a pair that ReturnHits never produces.
KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double) {
    if (!program || !hitCount || !hitIndices) return -1;
    *hitCount = 3;
    *hitIndices = nullptr;
    return 1;
}
