#include "analysis/PluginHost.h"

#include <algorithm>
#include <cwctype>

#include "model/StopSignal.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/GlobalMemory.h"

namespace {

// The plug-ins are the libraries of the folder: names ending in ".so", compared without case as
// the pattern search of the original platform does.
bool HasLibraryExtension(const std::wstring& name) {
    static const wchar_t kExt[] = L".so";
    const size_t extLen = sizeof(kExt) / sizeof(kExt[0]) - 1;
    if (name.size() < extLen) return false;
    for (size_t i = 0; i < extLen; ++i) {
        if (std::towlower(name[name.size() - extLen + i]) != static_cast<wint_t>(kExt[i])) return false;
    }
    return true;
}

// The text of a block that a plug-in returned, or an empty text for a null handle.
std::wstring TakeText(HGLOBAL handle) {
    if (!handle) return std::wstring();
    std::wstring text;
    if (const char* bytes = static_cast<const char*>(kv::GlobalLock(handle))) {
        // The block is at least as long as its text plus the NUL; never read past its end.
        const size_t size = kv::GlobalSize(handle);
        size_t length = 0;
        while (length < size && bytes[length] != '\0') ++length;
        text = kv::AnsiToWide(std::string(bytes, length));
        kv::GlobalUnlock(handle);
    }
    return text;
}

}  // namespace

void LoadPlugins(std::vector<PluginEntry>& entries) {
    const kv::PathParts program = kv::SplitPath(kv::GetModulePath());
    LoadPluginsFrom(kv::MakePath(program.drive, program.dir, L"plugins", L""), entries);
}

void LoadPluginsFrom(const std::wstring& folder, std::vector<PluginEntry>& entries) {
    std::vector<std::wstring> names;
    if (!kv::ListDirectory(folder, &names)) return;
    for (const std::wstring& name : names) {
        if (name.empty() || name[0] == L'.' || !HasLibraryExtension(name)) continue;
        const std::wstring path = kv::MakePath(L"", folder, name, L"");
        // Folders are skipped, and so is anything else that is not a plain file: loading a pipe
        // or a device would block or read forever.
        if (kv::GetFileKind(path) != kv::FILE_KIND_FILE) continue;
        kv::LibraryHandle library = kv::LoadLibraryFile(path);
        if (!library) continue;
        PluginEntry entry;
        entry.module = library;
        if (BindPlugin(entry) == 1) {
            entries.push_back(entry);
        } else {
            kv::FreeLibraryFile(library);
        }
    }
}

int BindPlugin(PluginEntry& entry) {
    auto getInfo = reinterpret_cast<GetPluginInfoProc>(
        kv::GetLibrarySymbol(entry.module, kGetPluginInfoName));
    if (!getInfo) return 0;

    HGLOBAL checkName = nullptr;
    HGLOBAL referenceName = nullptr;
    int answer = 0;
    try {
        answer = getInfo(&checkName, &referenceName, &entry.referenceValue);
    } catch (...) {
        // A plug-in that throws is treated as one that filled nothing; what it returned is freed.
        answer = 0;
        kv::GlobalFree(checkName);
        kv::GlobalFree(referenceName);
        checkName = referenceName = nullptr;
    }
    if (answer != 0) {
        entry.checkName = TakeText(checkName);
        entry.referenceName = TakeText(referenceName);
        kv::GlobalFree(checkName);
        kv::GlobalFree(referenceName);
    }

    entry.checkNcCodeProc = reinterpret_cast<CheckNcCodeProc>(
        kv::GetLibrarySymbol(entry.module, kCheckNcCodeName));
    return entry.checkNcCodeProc ? 1 : 0;
}

void FreePlugins(std::vector<PluginEntry>& entries) {
    for (PluginEntry& entry : entries) kv::FreeLibraryFile(entry.module);
    entries.clear();
}

PluginLibraries::PluginLibraries(const std::vector<PluginEntry>& entries) {
    m_held.reserve(entries.size());
    for (const PluginEntry& entry : entries) {
        if (kv::LibraryHandle held = kv::HoldLibrary(entry.module)) m_held.push_back(held);
    }
}

PluginLibraries::~PluginLibraries() {
    for (kv::LibraryHandle held : m_held) kv::FreeLibraryFile(held);
}

int CallCheckNcCode(const PluginEntry& entry, CKvNcCodePtrArray* program,
                    std::vector<uint32_t>& hits, bool* stopped) {
    if (!entry.checkNcCodeProc) return -1;
    uint32_t count = 0;
    HGLOBAL handle = nullptr;
    int answer;
    try {
        answer = entry.checkNcCodeProc(program, &count, &handle, entry.referenceValue);
    } catch (...) {
        // Nothing is taken from a plug-in that throws; a block it may have left is not trusted.
        return -1;
    }
    if (answer != 1) return answer;

    // The block goes back whatever happens to the copy, a lack of memory included.
    struct HitBlock {
        HGLOBAL handle;
        const uint32_t* indices;
        ~HitBlock() {
            if (!handle) return;
            if (indices) kv::GlobalUnlock(handle);
            kv::GlobalFree(handle);
        }
    } block{handle, handle ? static_cast<const uint32_t*>(kv::GlobalLock(handle)) : nullptr};
    if (!block.indices) count = 0;
    // Never read beyond the block, whatever count the plug-in claims.
    const size_t available = handle ? kv::GlobalSize(handle) / sizeof(uint32_t) : 0;
    if (count > available) count = static_cast<uint32_t>(available);
    // Copied a run at a time, so that a stop need not wait for a list of millions.
    constexpr size_t kRun = 65536;
    std::vector<uint32_t> taken;
    taken.reserve(count);
    for (size_t done = 0; done < count; done += kRun) {
        if (stopped && ContinueCallback(0, 0) == 0) {
            *stopped = true;
            return 1;
        }
        const size_t end = std::min<size_t>(count, done + kRun);
        taken.insert(taken.end(), block.indices + done, block.indices + end);
    }
    hits.swap(taken);
    return 1;
}
