// A temporary folder for tests that build files and folders, removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/FileSystem.h"

namespace kvtest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kavrel-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
        chmod(m_path.c_str(), 0755);
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        const std::string command = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" +
                                    m_path + "'";
        if (std::system(command.c_str()) != 0) std::perror("rm");
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path as the program sees it (wide), or a path inside it.
    std::wstring Path(const std::wstring& relative = std::wstring()) const {
        std::wstring path = kv::FromNativePath(m_path);
        if (!relative.empty()) path += L"/" + relative;
        return path;
    }

    // Makes a file (and the folders above it) with the given content.
    void File(const std::wstring& relative, const std::string& content = "G00 X0.\n") const {
        const std::wstring path = Path(relative);
        MakeParents(path);
        std::ofstream out(kv::ToNativePath(path), std::ios::binary);
        out << content;
    }
    void Folder(const std::wstring& relative) const {
        const std::wstring path = Path(relative);
        MakeParents(path + L"/x");
    }
    void Link(const std::wstring& relative, const std::string& target) const {
        MakeParents(Path(relative));
        if (symlink(target.c_str(), kv::ToNativePath(Path(relative)).c_str()) != 0)
            std::perror("symlink");
    }

private:
    static void MakeParents(const std::wstring& path) {
        std::string native = kv::ToNativePath(path);
        for (size_t i = 1; i < native.size(); ++i) {
            if (native[i] == '/') mkdir(native.substr(0, i).c_str(), 0755);
        }
    }

    std::string m_path;
};

// Runs fn in a child process that has given up root, so that permissions are enforced; returns
// the child's result (0 to 255), or -1 when the child could not run.
inline int RunUnprivileged(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
        _exit(fn() & 0xFF);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kvtest
