// Loading shared libraries at run time. Nothing else in the program knows about dlopen.
#pragma once

#include <string>

namespace kv {

using LibraryHandle = void*;

// Loads the library at the full path (symbols resolved at once, kept local). Null on failure.
LibraryHandle LoadLibraryFile(const std::wstring& path);
// The address of the exported symbol, or null.
void* GetLibrarySymbol(LibraryHandle library, const char* name);
// The loader's message for the last failure of this thread, empty when there is none.
std::string GetLibraryError();
// Unloads a library; a null handle is ignored. A library loaded or held more than once is
// unloaded with its last release.
void FreeLibraryFile(LibraryHandle library);
// Takes one more reference to a loaded library, which FreeLibraryFile releases: the library stays
// loaded until then, whatever else releases it. Returns the library, null when it is not loaded.
LibraryHandle HoldLibrary(LibraryHandle library);

}  // namespace kv
