// Paths are wide in the program and UTF-8 bytes in the file system. A name that is not valid UTF-8
// keeps its bytes through the round trip: each such byte becomes U+DC80..U+DCFF on the way in and
// the same byte again on the way out, so every listed entry can be opened.
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kv {

PathParts SplitPath(const std::wstring& path) {
    PathParts parts;
    const size_t slash = path.rfind(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    parts.dir = path.substr(0, nameStart);
    const std::wstring name = path.substr(nameStart);
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) {
        parts.fname = name;
    } else {
        parts.fname = name.substr(0, dot);
        parts.ext = name.substr(dot);
    }
    return parts;
}

std::wstring MakePath(const std::wstring& drive, const std::wstring& dir, const std::wstring& fname,
                      const std::wstring& ext) {
    std::wstring path = drive;
    path += dir;
    if (!dir.empty() && dir.back() != L'/') path += L'/';
    path += fname;
    if (!ext.empty() && ext.front() != L'.') path += L'.';
    path += ext;
    return path;
}

FileKind GetFileKind(const std::wstring& path) {
    if (path.empty()) return FILE_KIND_NONE;
    struct stat st;
    if (stat(ToNativePath(path).c_str(), &st) != 0) return FILE_KIND_NONE;
    if (S_ISREG(st.st_mode)) return FILE_KIND_FILE;
    if (S_ISDIR(st.st_mode)) return FILE_KIND_DIRECTORY;
    return FILE_KIND_OTHER;
}

bool ListDirectory(const std::wstring& folder, std::vector<std::wstring>* names) {
    if (names) names->clear();
    if (folder.empty()) return false;
    DIR* dir = opendir(ToNativePath(folder).c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        if (names) names->push_back(FromNativePath(entry->d_name));
    }
    closedir(dir);
    return true;
}

bool GetFileIdentity(const std::wstring& path, unsigned long long* device,
                     unsigned long long* inode) {
    if (path.empty()) return false;
    struct stat st;
    if (stat(ToNativePath(path).c_str(), &st) != 0) return false;
    if (device) *device = static_cast<unsigned long long>(st.st_dev);
    if (inode) *inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

std::wstring GetModulePath() {
    std::vector<char> buf(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return std::wstring();
        if (static_cast<size_t>(n) < buf.size()) return FromNativePath(std::string(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

std::string ToNativePath(const std::wstring& path) {
    std::string out;
    out.reserve(path.size());
    for (wchar_t w : path) {
        char32_t c = static_cast<char32_t>(w);
        if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00);
            continue;
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        detail::AppendUtf8(out, c);
    }
    return out;
}

std::wstring FromNativePath(const std::string& path) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(path.data());
    const size_t n = path.size();
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        char32_t c = 0;
        const size_t len = detail::DecodeUtf8(s, n, i, &c);
        if (len) {
            out += static_cast<wchar_t>(c);
            i += len;
        } else {
            out += static_cast<wchar_t>(0xDC00 + s[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace kv
