// Programs are started with posix_spawnp, without a shell. A detached thread waits for each child,
// so no child is left as a zombie of this process however long it runs. The desktop's applications
// are started by GIO, which reads the desktop entries and starts a terminal where one is asked for.
#include "platform/Process.h"

#include "platform/FileSystem.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace kv {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::mutex g_argsMutex;
bool g_argsSet = false;
std::vector<std::wstring> g_args;

// The arguments as the kernel holds them, for a process whose main did not record them.
std::vector<std::wstring> ReadOwnArguments() {
    std::vector<std::wstring> args;
    std::FILE* f = std::fopen("/proc/self/cmdline", "rbe");
    if (!f) return args;
    std::string content;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
    std::fclose(f);
    for (size_t pos = 0; pos < content.size();) {
        size_t nul = content.find('\0', pos);
        if (nul == std::string::npos) nul = content.size();
        args.push_back(FromNativePath(content.substr(pos, nul - pos)));
        pos = nul + 1;
    }
    return args;
}

}  // namespace

// The first word names the program and knows no escapes: it runs to the next quote when it starts
// with one, else to the next blank. In the other words a quote switches quoting on and off, two
// quotes inside a quoted part give one literal quote and end the part, and backslashes count only
// in front of a quote.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> words;
    const size_t n = commandLine.size();
    size_t i = 0;
    while (i < n && IsBlank(commandLine[i])) ++i;
    if (i == n) return words;

    std::wstring word;
    if (commandLine[i] == L'"') {
        ++i;
        while (i < n && commandLine[i] != L'"') word += commandLine[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !IsBlank(commandLine[i])) word += commandLine[i++];
    }
    words.push_back(word);

    word.clear();
    bool haveWord = false;
    bool quoted = false;
    while (i < n) {
        const wchar_t c = commandLine[i];
        if (IsBlank(c) && !quoted) {
            if (haveWord) words.push_back(word);
            word.clear();
            haveWord = false;
            ++i;
        } else if (c == L'\\') {
            size_t count = 0;
            while (i < n && commandLine[i] == L'\\') ++count, ++i;
            if (i < n && commandLine[i] == L'"') {
                word.append(count / 2, L'\\');
                if (count % 2) {
                    word += L'"';
                    ++i;
                }
            } else {
                word.append(count, L'\\');
            }
            haveWord = true;
        } else if (c == L'"') {
            haveWord = true;
            ++i;
            if (!quoted) {
                quoted = true;
            } else if (i < n && commandLine[i] == L'"') {
                word += L'"';
                ++i;
                quoted = false;
            } else {
                quoted = false;
            }
        } else {
            word += c;
            haveWord = true;
            ++i;
        }
    }
    if (haveWord) words.push_back(word);
    return words;
}

bool StartProcess(const std::wstring& commandLine) {
    return StartProcess(SplitCommandLine(commandLine));
}

bool StartProcess(const std::vector<std::wstring>& words) {
    if (words.empty() || words[0].empty()) return false;
    std::vector<std::string> native;
    for (const std::wstring& w : words) native.push_back(ToNativePath(w));
    std::vector<char*> argv;
    for (std::string& s : native) argv.push_back(&s[0]);
    argv.push_back(nullptr);

    // The child starts with no blocked signals, the default actions, and none of our descriptors
    // beyond the standard three.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;

    try {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child is still running; it is reaped when this process ends.
    }
    return true;
}

AppStart StartDefaultApplication(const std::string& contentType, const std::wstring& path,
                                 std::wstring& program) {
    program.clear();
    GAppInfo* app = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (!app) return AppStart::NO_APPLICATION;
    if (const char* executable = g_app_info_get_executable(app))
        program = FromNativePath(executable);

    bool started = false;
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0 && G_IS_DESKTOP_APP_INFO(app)) {
        GFile* file = g_file_new_for_path(ToNativePath(path).c_str());
        char* uri = g_file_get_uri(file);
        GList uris = {uri, nullptr, nullptr};
        // Without G_SPAWN_DO_NOT_REAP_CHILD GIO leaves no child to wait for; it closes every
        // descriptor beyond the three given.
        started = g_desktop_app_info_launch_uris_as_manager_with_fds(
                      G_DESKTOP_APP_INFO(app), &uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                      nullptr, nullptr, nullptr, devNull, devNull, devNull, nullptr) != FALSE;
        g_free(uri);
        g_object_unref(file);
    }
    if (devNull >= 0) close(devNull);
    g_object_unref(app);
    return started ? AppStart::STARTED : AppStart::CANNOT_START;
}

void SetProcessArguments(int argc, char** argv) {
    std::lock_guard<std::mutex> lock(g_argsMutex);
    g_args.clear();
    for (int i = 0; i < argc && argv && argv[i]; ++i) g_args.push_back(FromNativePath(argv[i]));
    g_argsSet = true;
}

std::vector<std::wstring> GetProcessArguments() {
    std::lock_guard<std::mutex> lock(g_argsMutex);
    return g_argsSet ? g_args : ReadOwnArguments();
}

}  // namespace kv
