// Exports GetPluginInfo only: the host must unload it.
#include "PluginText.h"

KV_PLUGIN_EXPORT int GetPluginInfo(HGLOBAL* checkName, HGLOBAL* referenceName,
                                   double* referenceDefault) {
    return AnswerInfo(checkName, referenceName, referenceDefault, "NoCheck", "", 0.0);
}
