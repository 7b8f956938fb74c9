// Flags the first block and an index 5 beyond the last block of the program.
#include "PluginText.h"

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, "BeyondProgram", "", 0.0);
}

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double) {
    if (!program || !hitCount || !hitIndices) return -1;
    return ReturnHits({0, static_cast<uint32_t>(program->size() + 4)}, hitCount, hitIndices);
}
