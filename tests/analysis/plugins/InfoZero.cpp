// GetPluginInfo answers 0 (and writes nothing); CheckNcCode flags the first block.
#include "PluginText.h"

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL*, HGLOBAL*, double*) { return 0; }

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double) {
    if (!program || !hitCount || !hitIndices) return -1;
    return ReturnHits({0}, hitCount, hitIndices);
}
