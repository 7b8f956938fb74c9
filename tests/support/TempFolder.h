// A fresh folder under the system's temporary folder for tests that build files, folders and links,
// removed with everything in it at the end; and RunUnprivileged, which runs a check in a child
// process without root so that permissions are enforced.
//
// Paths come in two forms: narrow (the bytes the system uses) and wide (as the program sees them,
// converted with kv::ToNativePath / kv::FromNativePath). Each function taking a path inside the
// folder answers in the form it was given.
#pragma once

#include <grp.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"

namespace kvtest {

// What Write puts in a file when no bytes are given: a one-line program.
inline constexpr char kSmallProgram[] = "G00 X0.\n";

// The whole content of the file at path; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string ReadFileBytes(const std::wstring& path) {
    return ReadFileBytes(kv::ToNativePath(path));
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kavrel-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder like " + pattern);
        m_path = pattern;
        // Open to everyone for reading, so that the child of RunUnprivileged can reach the files.
        namespace fs = std::filesystem;
        fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    }

    // Gives back the permissions a test took away (a folder can only be emptied when it may be
    // listed and written), then removes the folder and everything in it. Links are neither
    // followed nor changed.
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
        for (fs::recursive_directory_iterator it(m_path, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code ignored;
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, error);
        if (error)
            std::fprintf(stderr, "cannot remove %s: %s\n", m_path.c_str(), error.message().c_str());
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself.
    const std::string& path() const { return m_path; }
    std::wstring wpath() const { return kv::FromNativePath(m_path); }

    // The path of relative inside the folder; nothing is made.
    std::string Path(const std::string& relative) const { return m_path + "/" + relative; }
    std::wstring Path(const std::wstring& relative) const { return wpath() + L"/" + relative; }

    // Writes bytes to the file relative (making the folders above it) and returns its path.
    std::string Write(const std::string& relative, const std::string& bytes = kSmallProgram) const {
        const std::string path = Path(relative);
        MakeParents(path);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) ADD_FAILURE() << "cannot write " << path;
        return path;
    }
    std::wstring Write(const std::wstring& relative,
                       const std::string& bytes = kSmallProgram) const {
        Write(Native(relative), bytes);
        return Path(relative);
    }

    // Makes the folder relative and the folders above it; returns its path.
    std::string Folder(const std::string& relative) const {
        const std::string path = Path(relative);
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) ADD_FAILURE() << "cannot make " << path << ": " << error.message();
        return path;
    }
    std::wstring Folder(const std::wstring& relative) const {
        Folder(Native(relative));
        return Path(relative);
    }

    // Makes relative a symbolic link to target (taken as it stands: a relative target is
    // resolved from the link's folder); returns the link's path.
    std::string Link(const std::string& relative, const std::string& target) const {
        const std::string path = Path(relative);
        MakeParents(path);
        std::error_code error;
        std::filesystem::create_symlink(target, path, error);
        if (error) ADD_FAILURE() << "cannot link " << path << ": " << error.message();
        return path;
    }
    std::wstring Link(const std::wstring& relative, const std::string& target) const {
        Link(Native(relative), target);
        return Path(relative);
    }

private:
    // relative in the system's form, for the narrow functions.
    static std::string Native(const std::wstring& relative) { return kv::ToNativePath(relative); }

    static void MakeParents(const std::string& path) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) ADD_FAILURE() << "cannot make " << parent.string() << ": " << error.message();
    }

    std::string m_path;
};

// Runs fn in a child process and returns its result (0 to 255), or -1 when the child could not
// run. When the tests run as root, the child first gives up root (user and group 65534, no
// supplementary groups), so that file permissions are enforced on it.
inline int RunUnprivileged(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(255);
        ::_exit(fn() & 0xFF);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kvtest
