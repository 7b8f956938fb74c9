// Paths, file attributes and folder enumeration. Separators are '/'; there are no drives.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct PathParts {
    std::wstring drive;      // always empty on this platform
    std::wstring dir;        // folder with its trailing '/', or empty
    std::wstring fname;      // base name without extension
    std::wstring ext;        // extension with its dot, or empty
};

// Splits a path into folder, base name and extension. The extension is the part from the last dot
// of the last element; a name such as ".nc" has an empty base name and the extension ".nc".
PathParts SplitPath(const std::wstring& path);
// Joins the parts: a '/' is put after dir unless it is empty or already ends in one, and a '.' in
// front of ext unless it is empty or already starts with one.
std::wstring MakePath(const std::wstring& drive, const std::wstring& dir, const std::wstring& fname,
                      const std::wstring& ext);

enum FileKind { FILE_KIND_NONE = 0, FILE_KIND_FILE = 1, FILE_KIND_DIRECTORY = 2, FILE_KIND_OTHER = 3 };

// What the path names, following symbolic links; FILE_KIND_NONE when it does not exist.
FileKind GetFileKind(const std::wstring& path);
inline bool PathExists(const std::wstring& path) { return GetFileKind(path) != FILE_KIND_NONE; }
inline bool IsDirectory(const std::wstring& path) { return GetFileKind(path) == FILE_KIND_DIRECTORY; }

// The names of a folder's entries, "." and ".." included and first, then the others in the order in
// which the file system of Windows lists a folder: by their UTF-16 units, each upper-cased,
// compared as unsigned numbers (names equal so are ordered by their bytes). Returns false when the
// folder cannot be read.
bool ListDirectory(const std::wstring& folder, std::vector<std::wstring>* names);

// Identity of a folder (device and inode), for detecting loops in a walk. Returns false when the
// path cannot be examined.
bool GetFileIdentity(const std::wstring& path, unsigned long long* device, unsigned long long* inode);

// The full path of the running executable.
std::wstring GetModulePath();

// Narrow (UTF-8) form of a wide path for the C library, and back.
std::string ToNativePath(const std::wstring& path);
std::wstring FromNativePath(const std::string& path);

// A path as the user reads it: a name whose bytes are not UTF-8 (such as a Shift-JIS name copied
// from a Windows share) shows those bytes decoded as CP932 throughout, the way other texts from
// Windows are read; every other name of the path stays as it is. Only for showing: the path itself
// keeps its bytes.
std::wstring PathForDisplay(const std::wstring& path);

}  // namespace kv
