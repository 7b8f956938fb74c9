// Paths are wide in the program and UTF-8 bytes in the file system. A name that is not valid UTF-8
// keeps its bytes through the round trip: each such byte becomes U+DC80..U+DCFF on the way in and
// the same byte again on the way out, so every listed entry can be opened.
#include "platform/FileSystem.h"
#include "platform/Encoding.h"
#include "platform/Utf8.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace kv {

namespace {

bool IsEscapedByte(wchar_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Upper case by the Unicode tables whatever locale the process runs in, so that the order of a
// folder never depends on it.
wint_t ToUpperUnit(wint_t c) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    const wint_t upper = unicode ? towupper_l(c, unicode) : std::towupper(c);
    return upper <= 0xFFFF ? upper : c;
}

// The key by which a name is ordered: its UTF-16 units, each upper-cased on its own (a character
// beyond U+FFFF gives its two surrogates unchanged; an escaped byte stays the unit it is).
std::u16string FolderOrderKey(const std::wstring& name) {
    std::u16string key;
    key.reserve(name.size());
    for (wchar_t w : name) {
        const char32_t c = static_cast<char32_t>(w);
        if (c > 0xFFFF && c <= 0x10FFFF) {
            const char32_t v = c - 0x10000;
            key += static_cast<char16_t>(0xD800 + (v >> 10));
            key += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            key += static_cast<char16_t>(c);
        } else {
            key += static_cast<char16_t>(ToUpperUnit(static_cast<wint_t>(c)));
        }
    }
    return key;
}

}  // namespace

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
    // readdir hands the entries out in an order of its own (a hash order on most file systems).
    std::vector<std::pair<std::u16string, std::string>> entries;
    bool dot = false, dotDot = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == ".") {
            dot = true;
        } else if (name == "..") {
            dotDot = true;
        } else {
            entries.emplace_back(FolderOrderKey(FromNativePath(name)), name);
        }
    }
    closedir(dir);
    if (!names) return true;
    std::sort(entries.begin(), entries.end());
    if (dot) names->push_back(L".");
    if (dotDot) names->push_back(L"..");
    for (const auto& entry : entries) names->push_back(FromNativePath(entry.second));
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
        if (IsEscapedByte(w)) {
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

std::wstring PathForDisplay(const std::wstring& path) {
    if (std::none_of(path.begin(), path.end(), IsEscapedByte)) return path;
    // Each name of the path is a text of its own: a Shift-JIS name copied into a UTF-8 folder
    // keeps the folder's names as they are.
    std::wstring shown;
    shown.reserve(path.size());
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring name = path.substr(start, end - start);
        shown += std::any_of(name.begin(), name.end(), IsEscapedByte)
                     ? AnsiToWide(ToNativePath(name))
                     : name;
        if (end < path.size()) shown += L'/';
        start = end + 1;
    }
    return shown;
}

}  // namespace kv
