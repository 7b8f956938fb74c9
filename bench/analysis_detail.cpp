// What the detail text of a program whose every block is flagged costs a row: the bytes that the
// record holds per character of the text, for ASCII blocks (target: about 1, where a wide text
// costs 4) and for blocks with a Japanese comment; with the real checks of the build's plugins
// folder, through the analysis of one file. Then the worker runs over a program of 6,000,000
// flagged lines (the first argument gives another count) and a small one in a child process
// whose address space is limited to 1.8 GB: the large row must end with a status (解析済み, or
// 解析失敗 when memory ran out) and the run go on to analyse the small one; and once more with
// a program of 16,000,000 lines (the second argument), whose checks and detail run out of that
// memory. The files are made in the system's temporary folder.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "analysis/ThreadControl.h"
#include "bench/BenchSupport.h"
#include "platform/Encoding.h"
#include "platform/Heap.h"

namespace {

using Clock = std::chrono::steady_clock;

// Analyses folder/name and prints what its detail text costs.
void ShowDetailCost(const std::filesystem::path& folder, const wchar_t* name, const char* what,
                    const std::vector<PluginEntry>& plugins) {
    AnalysisParams params;
    params.pluginEntries = plugins;
    AnalyzeItem item(kv::AnsiToWide(folder.string()), name, static_cast<int>(plugins.size()));
    const auto start = Clock::now();
    const int result = AnalyzeFile(params, &item);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t characters = kv::Utf8ToWide(item.detail).size();
    std::printf("%s: analysed in %.2f s (result %d, %s); detail of %zu characters held in %zu "
                "bytes: %.3f bytes per character (%.1f MB; as wide text %.1f MB)\n",
                what, seconds, result, kv::WideToAnsi(item.status).c_str(), characters,
                item.detail.capacity(),
                characters ? static_cast<double>(item.detail.capacity()) / characters : 0.0,
                item.detail.capacity() / 1048576.0, characters * sizeof(wchar_t) / 1048576.0);
    std::fflush(stdout);
}

// In a child process limited to limitKb of address space: the worker over the rows, then their
// statuses. The child's exit status is 0 when every row ended with a status other than waiting.
int RunLimited(const std::filesystem::path& folder, const std::vector<std::wstring>& names,
               const std::vector<PluginEntry>& plugins, long limitKb) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit = {static_cast<rlim_t>(limitKb) * 1024, static_cast<rlim_t>(limitKb) * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        std::vector<AnalyzeItem*> items;
        for (const std::wstring& name : names)
            items.push_back(new AnalyzeItem(kv::AnsiToWide(folder.string()), name,
                                            static_cast<int>(plugins.size())));
        kvbench::Rows rows(items);
        AnalysisParams params;
        params.listWindow = &rows;
        params.pluginEntries = plugins;
        const auto start = Clock::now();
        int exitCode;
        {
            CThreadControlAnalyzeAllItem worker(params);
            worker.Start();
            while (worker.GetExitCode() == kv::STILL_ACTIVE)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            exitCode = static_cast<int>(worker.GetExitCode());
        }
        std::printf("under an address-space limit of %ld KB: the run ended in %.1f s with exit "
                    "code %d\n",
                    limitKb, std::chrono::duration<double>(Clock::now() - start).count(), exitCode);
        bool allEnded = exitCode == kAnalyzeAllDone;
        for (const AnalyzeItem* item : items) {
            std::printf("  %s: %s, detail %.1f MB\n", kv::WideToAnsi(item->fileName).c_str(),
                        kv::WideToAnsi(item->status).c_str(), item->detail.size() / 1048576.0);
            allEnded = allEnded && item->status != kStatusWaiting;
        }
        std::fflush(stdout);
        std::_Exit(allEnded ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return 1;
    if (WIFSIGNALED(status)) {
        std::printf("  the process was ENDED BY SIGNAL %d\n", WTERMSIG(status));
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    kv::KeepHeapBetweenFiles();
    const long limitedLines = argc > 1 ? std::atol(argv[1]) : 6000000;
    const long exhaustingLines = argc > 2 ? std::atol(argv[2]) : 16000000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv_bench_detail_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<PluginEntry> plugins;
    LoadPluginsFrom(kv::AnsiToWide(std::string(KV_BUILD_DIR) + "/plugins"), plugins);
    std::printf("%zu checks\n", plugins.size());

    kvbench::WriteFlaggedProgram(folder / "ascii.nc", 1000000);
    ShowDetailCost(folder, L"ascii.nc", "1,000,000 flagged ASCII lines", plugins);
    kvbench::WriteFlaggedProgram(folder / "japanese.nc", 1000000, u8" (仕上げ)");
    ShowDetailCost(folder, L"japanese.nc", "1,000,000 flagged lines with a Japanese comment",
                   plugins);
    std::filesystem::remove(folder / "ascii.nc");
    std::filesystem::remove(folder / "japanese.nc");

    std::ofstream(folder / "small.nc", std::ios::binary) << "G01 X1. F100\nX2.\n";
    int limited = 0;
    for (const long lines : {limitedLines, exhaustingLines}) {
        kvbench::WriteFlaggedProgram(folder / "large.nc", lines);
        std::printf("%ld flagged lines (%.0f MB), then a small program:\n", lines,
                    static_cast<double>(std::filesystem::file_size(folder / "large.nc")) / 1e6);
        const int result = RunLimited(folder, {L"large.nc", L"small.nc"}, plugins, 1800000);
        std::printf("%s\n", result == 0 ? "every row ended with a status and the run went on: met"
                                        : "MISSED");
        limited |= result;
    }

    FreePlugins(plugins);
    std::filesystem::remove_all(folder);
    return limited;
}
