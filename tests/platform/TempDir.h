// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kv_test {

// Owns the folder for its lifetime; an empty path means that none could be created.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X characters in place, so it needs this writable copy. An
        // empty TMPDIR counts as unset.
        std::string templ = std::string(base && *base ? base : "/tmp") + "/kv_platform_XXXXXX";
        if (mkdtemp(&templ[0])) m_path = templ;
    }
    ~TempDir() {
        if (m_path.empty()) return;
        std::error_code ec;
        // A test may have taken away write permission, without which the entries cannot be
        // removed. Only the top folder's mode is restored, and errors go to ec instead of being
        // thrown from the destructor.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Writes bytes to name in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string p = File(name);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

    // A file that cannot be opened gives an empty string, just like an empty file.
    static std::string Read(const std::string& path) {
        std::string out;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
        return out;
    }

private:
    std::string m_path;
};

}  // namespace kv_test
