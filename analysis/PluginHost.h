// The host side of the check plug-ins: discovery in the plug-in folder, binding of the two
// exports, release.
#pragma once

#include <string>
#include <vector>

#include "analysis/KvPlugin.h"
#include "platform/DynamicLibrary.h"

// One bound plug-in. Copies share the library; only the list that LoadPlugins filled unloads it.
struct PluginEntry {
    kv::LibraryHandle module = nullptr;
    std::wstring checkName;  // empty when GetPluginInfo gave none
    CheckNcCodeProc checkNcCodeProc = nullptr;
    std::wstring referenceName;  // empty: the check has no reference value
    double referenceValue = 0.0;  // 0 until GetPluginInfo or the settings give one
};

// Appends an entry for every usable library of the "plugins" folder beside the program.
void LoadPlugins(std::vector<PluginEntry>& entries);
// The same on any folder: every regular file whose name ends in ".so" (in any case) and does not
// begin with '.', in the order the file system lists them. Libraries that cannot be loaded or lack
// an export are skipped (and unloaded). Reports nothing.
void LoadPluginsFrom(const std::wstring& folder, std::vector<PluginEntry>& entries);
// Completes an entry whose module is set: asks GetPluginInfo for the texts and the default
// reference value, looks up CheckNcCode. 1 when the library exports both, else 0.
int BindPlugin(PluginEntry& entry);
// Unloads every entry's library, first to last, and empties the list.
void FreePlugins(std::vector<PluginEntry>& entries);

// References of its own to the libraries of a list of entries, taken when it is made and released
// when it goes: while it lives, FreePlugins on the list that loaded them leaves them loaded.
class PluginLibraries {
public:
    explicit PluginLibraries(const std::vector<PluginEntry>& entries);
    ~PluginLibraries();
    PluginLibraries(const PluginLibraries&) = delete;
    PluginLibraries& operator=(const PluginLibraries&) = delete;

private:
    std::vector<kv::LibraryHandle> m_held;
};

// Calls a plug-in's CheckNcCode and takes its answer: hits gets the flagged indices when the
// plug-in answered 1 (an answer 1 with a count but no block counts as no hits); the returned block
// is freed whatever the count, also when memory for the copy runs out (std::bad_alloc is raised
// then). Returns the plug-in's answer; -1 when it threw. On any answer but 1 hits is left as it
// was. With stopped, ContinueCallback is asked before every run of 65536 indices copied (the
// plug-in's own call is not interrupted); once it answers stop the copy ends there, hits is left
// as it was and *stopped is set.
int CallCheckNcCode(const PluginEntry& entry, CKvNcCodePtrArray* program,
                    std::vector<uint32_t>& hits, bool* stopped = nullptr);
