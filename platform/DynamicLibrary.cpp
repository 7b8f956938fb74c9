// dlopen, dlsym, dlerror and dlclose behind the four calls the plug-in host uses.
#include "platform/DynamicLibrary.h"

#include "platform/FileSystem.h"

#include <dlfcn.h>
#include <link.h>

namespace kv {

namespace {

// dlerror() forgets its message once read, so the message of this thread's last failure is kept.
thread_local std::string t_lastError;

void RecordError(const char* fallback) {
    const char* message = dlerror();
    t_lastError = message ? message : fallback;
}

}  // namespace

LibraryHandle LoadLibraryFile(const std::wstring& path) {
    // An empty name would give the handle of the program itself.
    if (path.empty()) {
        t_lastError = "empty library path";
        return nullptr;
    }
    dlerror();
    void* handle = dlopen(ToNativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) RecordError("cannot load library");
    return handle;
}

void* GetLibrarySymbol(LibraryHandle library, const char* name) {
    if (!library || !name) {
        t_lastError = "no library or no symbol name";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(library, name);
    if (!address) RecordError("symbol not found");
    return address;
}

std::string GetLibraryError() { return t_lastError; }

void FreeLibraryFile(LibraryHandle library) {
    if (library) dlclose(library);
}

LibraryHandle HoldLibrary(LibraryHandle library) {
    if (!library) return nullptr;
    // Opening a loaded library again by its own file name counts one more reference to it;
    // RTLD_NOLOAD never loads one that is gone.
    struct link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        RecordError("cannot find the library");
        return nullptr;
    }
    dlerror();
    void* held = dlopen(map->l_name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!held) RecordError("library not loaded");
    return held;
}

}  // namespace kv
