// Flags every block whose source text holds a marker. Built twice: variant 1 is a check with a
// reference value that flags "(A)", variant 2 one without that flags "(B)".
#include <cstring>

#include "PluginText.h"

#if KV_FLAG_VARIANT == 1
#define KV_FLAG_NAME "微小長さ直線"
#define KV_FLAG_REFNAME "微小長さ"
#define KV_FLAG_DEFAULT 0.001
#define KV_FLAG_MARKER "(A)"
#else
#define KV_FLAG_NAME "360度円弧"
#define KV_FLAG_REFNAME ""
#define KV_FLAG_DEFAULT 0.0
#define KV_FLAG_MARKER "(B)"
#endif

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, KV_FLAG_NAME, KV_FLAG_REFNAME,
                      KV_FLAG_DEFAULT);
}

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount,
                                 HGLOBAL* hitIndices, double) {
    if (!program || !hitCount || !hitIndices) return -1;
    std::vector<uint32_t> hits;
    for (size_t i = 0; i < program->size(); ++i) {
        const CKvNcCode* block = (*program)[i];
        if (block && std::strstr(block->text, KV_FLAG_MARKER)) hits.push_back(static_cast<uint32_t>(i));
    }
    return ReturnHits(hits, hitCount, hitIndices);
}
