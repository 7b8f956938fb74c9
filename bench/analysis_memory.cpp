// The resident memory of the idle program after the worker has run over five files of 5,000,000
// lines each, with the heap kept between files as the program keeps it and the five checks of
// the build's plugins folder: once after a run to its end, once after a run stopped in its third
// file. The idle figure must come back to within a few MB of what it was before the run plus what
// the records hold. The files are made in the system's temporary folder.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "analysis/ThreadControl.h"
#include "bench/BenchSupport.h"
#include "platform/Encoding.h"
#include "platform/Heap.h"

namespace {

constexpr int kFiles = 5;
constexpr int kLines = 5000000;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident * ::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The bytes that a record holds beyond its own size: its strings and hit lists.
double RecordMb(const AnalyzeItem& item) {
    size_t bytes = (item.folder.capacity() + item.fileName.capacity()) * sizeof(wchar_t) +
                   item.detail.capacity();
    for (const std::vector<uint32_t>& hits : item.hits) bytes += hits.capacity() * sizeof(uint32_t);
    return static_cast<double>(bytes + sizeof(AnalyzeItem)) / (1 << 20);
}

// One run over the files; stops it once the third file is being read when stopInTheThird is set.
void Run(const std::filesystem::path& folder, const std::vector<PluginEntry>& plugins,
         bool stopInTheThird) {
    std::vector<AnalyzeItem*> items;
    for (int i = 0; i < kFiles; ++i) {
        items.push_back(new AnalyzeItem(kv::AnsiToWide(folder.string()),
                                        L"f" + std::to_wstring(i) + L".nc",
                                        static_cast<int>(plugins.size())));
    }
    kvbench::Rows rows(items);
    kv::ManualResetEvent thirdFetched;
    rows.onFetch = [&](int row) {
        if (row == 2) thirdFetched.Set();
    };
    AnalysisParams params;
    params.listWindow = &rows;
    params.pluginEntries = plugins;

    const double before = ResidentMb();
    std::atomic<bool> sampling{true};
    double peak = before;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak, ResidentMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    {
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        if (stopInTheThird) {
            thirdFetched.Wait(kv::WAIT_INFINITE);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            worker.Stop();
        } else {
            while (worker.GetExitCode() == kv::STILL_ACTIVE) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        std::printf("%s: %.1f s, exit code %d\n", stopInTheThird ? "run stopped in file 3" : "run to the end",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    static_cast<int>(worker.GetExitCode()));
    }
    sampling = false;
    sampler.join();
    double records = 0;
    int analysed = 0;
    for (const AnalyzeItem* item : items) {
        records += RecordMb(*item);
        analysed += item->status == kStatusAnalyzed;
    }
    const double idle = ResidentMb();
    std::printf("  resident before %.1f MB, peak %.1f MB, idle after %.1f MB; %d records analysed, "
                "holding %.1f MB; kept beyond them: %.1f MB\n",
                before, peak, idle, analysed, records, idle - before - records);
    for (AnalyzeItem* item : items) delete item;
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    kv::KeepHeapBetweenFiles();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv_bench_memory_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::string text = "G01 F500\n";
        for (int i = 1; i < kLines; ++i) text += (i & 1) ? "X10. Y5. Z-1.\n" : "X0. Y0. Z0.\n";
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream(folder / ("f" + std::to_string(i) + ".nc"), std::ios::binary) << text;
        }
    }
    std::vector<PluginEntry> plugins;
    LoadPluginsFrom(kv::AnsiToWide(std::string(KV_BUILD_DIR) + "/plugins"), plugins);
    // The files' text is not part of what the program holds.
    kv::GiveFreeHeapBack();
    std::printf("%d files of %d lines, %zu checks\n", kFiles, kLines, plugins.size());

    Run(folder, plugins, false);
    Run(folder, plugins, true);

    FreePlugins(plugins);
    std::filesystem::remove_all(folder);
    return 0;
}
