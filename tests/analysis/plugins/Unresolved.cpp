// Needs a symbol that no program defines, so loading it with immediate binding fails.
#include "PluginText.h"

extern "C" int KvTestSymbolThatDoesNotExist(void);

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL*, HGLOBAL*, double*) {
    return KvTestSymbolThatDoesNotExist();
}

KV_PLUGIN_EXPORT int CheckNcCode(CKvNcCodePtrArray*, uint32_t*, HGLOBAL*, double) { return -1; }
