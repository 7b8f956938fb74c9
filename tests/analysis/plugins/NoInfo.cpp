// Exports CheckNcCode only: the host must unload it.
#include "PluginText.h"

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double) {
    if (!program || !hitCount || !hitIndices) return -1;
    return ReturnHits({}, hitCount, hitIndices);
}
