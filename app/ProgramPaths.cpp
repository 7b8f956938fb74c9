/*
 * Splits the program's own path and reassembles it with another extension, so companion files
 * share its folder and base name.
 */
#include "app/ProgramPaths.h"

#include "platform/FileSystem.h"

namespace kv {

std::wstring MakeProgramFilePath(const std::wstring& modulePath, const std::wstring& ext) {
    const PathParts parts = SplitPath(modulePath);
    return MakePath(parts.drive, parts.dir, parts.fname, ext);
}

std::wstring GetProgramFilePath(const std::wstring& ext) {
    return MakeProgramFilePath(GetModulePath(), ext);
}

}  // namespace kv
