// How long a pause takes while the worker reads a file of 1,000,000 lines, and while it tests and
// counts a file of 600 MB before reading its lines: the stop protocol pauses 100 ms, so the
// target is at most 110 ms. Then, with the real checks, a program whose every block one check
// flags (6,000,000 lines by default; the first argument gives another count): a pause at several
// moments of each phase of its analysis (reading, measuring, each check, each detail section,
// the release of the program) must end the worker within 500 ms without giving it up; a check's
// own call is not interrupted, so a pause may wait for the one under way. Each run prints the
// time that the stop took, when the thread itself ended, and the row's status, which must still
// be "解析待ち" (or "解析済み" once the analysis is through). The files are made in the system's
// temporary folder.
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fcntl.h>

#include "analysis/AnalyzeFile.h"
#include "analysis/ThreadControl.h"
#include "bench/BenchSupport.h"
#include "model/NcMetrics.h"
#include "model/NcProgram.h"
#include "model/NcReader.h"
#include "platform/Encoding.h"
#include "platform/Heap.h"
#include "platform/TextFile.h"

namespace {

using Clock = std::chrono::steady_clock;

class OneRowList : public IAnalysisListWindow {
public:
    explicit OneRowList(AnalyzeItem* item) : m_item(item) {}
    int GetItemCount() override { return 1; }
    AnalyzeItem* GetItemData(int row) override {
        fetchedAt = Clock::now();
        fetched.Set();
        return row == 0 ? m_item : nullptr;
    }
    void PostRedrawItems(int, int) override { redrawnAt = Clock::now(); }
    void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) override { closed->Set(); }

    kv::ManualResetEvent fetched;
    // Read once the worker's thread has ended.
    Clock::time_point fetchedAt, redrawnAt;

private:
    AnalyzeItem* m_item;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A worker started with params on the one row folder/name.
struct OneRowRun {
    OneRowRun(const std::filesystem::path& folder, const wchar_t* name, AnalysisParams params)
        : item(kv::AnsiToWide(folder.string()), name,
               static_cast<int>(params.pluginEntries.size())),
          list(&item),
          worker(WithList(std::move(params), &list)) {
        worker.Start();
    }

    static AnalysisParams WithList(AnalysisParams params, IAnalysisListWindow* list) {
        params.listWindow = list;
        return params;
    }

    AnalyzeItem item;
    OneRowList list;
    CThreadControlAnalyzeAllItem worker;
};

struct PauseResults {
    double worst = 0;
    bool allWaiting = true;
    bool noneGivenUp = true;
};

// Starts a worker on folder/name with params and pauses it at each of the moments atMs after the
// row was fetched. A row whose analysis went through before the pause may read "解析済み" when
// analysedAllowed is set.
void PauseAtMoments(const std::filesystem::path& folder, const wchar_t* name,
                    AnalysisParams params, const char* what, const std::vector<double>& atMs,
                    bool analysedAllowed, PauseResults& results) {
    for (double at : atMs) {
        OneRowRun run(folder, name, params);
        AnalyzeItem& item = run.item;
        CThreadControlAnalyzeAllItem& worker = run.worker;
        run.list.fetched.Wait(kv::WAIT_INFINITE);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(at));
        // The thread's own end is timed by a watcher, the stop as the view sees it here.
        std::atomic<bool> watching{true};
        Clock::time_point ended{};
        const auto start = Clock::now();
        std::thread watcher([&] {
            while (watching && worker.GetExitCode() == kv::STILL_ACTIVE) std::this_thread::yield();
            ended = Clock::now();
        });
        worker.Stop();
        const double took = Milliseconds(Clock::now() - start);
        watching = false;
        watcher.join();
        const bool givenUp = worker.link->givenUp;
        results.worst = std::max(results.worst, took);
        results.noneGivenUp = results.noneGivenUp && !givenUp;
        // A waiting row holds nothing of the analysis that was stopped.
        bool untouched = item.detail.empty() && item.timeByMode[1] == 0.0f;
        for (const std::vector<uint32_t>& hits : item.hits) untouched = untouched && hits.empty();
        const bool waiting = (item.status == kStatusWaiting && untouched) ||
                             (analysedAllowed && item.status == kStatusAnalyzed);
        results.allWaiting = results.allWaiting && waiting;
        std::printf("pause at %7.1f ms, in %s: stop took %.2f ms, thread ended %.2f ms after "
                    "the request (exit code %d)%s, row %s\n",
                    at, what, took, Milliseconds(ended - start),
                    static_cast<int>(worker.GetExitCode()), givenUp ? ", GIVEN UP" : "",
                    kv::WideToAnsi(item.status).c_str());
        std::fflush(stdout);
    }
}

// How long the worker takes over the analysis of folder/name, from fetching the row to asking
// for its redraw.
double WorkerAnalysisMs(const std::filesystem::path& folder, const wchar_t* name,
                        AnalysisParams params) {
    OneRowRun run(folder, name, params);
    while (run.worker.GetExitCode() == kv::STILL_ACTIVE)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Milliseconds(run.list.redrawnAt - run.list.fetchedAt);
}

// Pauses at each fraction of spanMs.
void PauseAt(const std::filesystem::path& folder, const wchar_t* name, double spanMs,
             const char* what, const std::vector<double>& fractions, PauseResults& results) {
    std::vector<double> at;
    for (double fraction : fractions) at.push_back(spanMs * fraction);
    PauseAtMoments(folder, name, AnalysisParams(), what, at, false, results);
}

// One phase of the analysis of a file, as timed when its steps run alone: from and to in
// milliseconds from the start.
struct Phase {
    std::string name;
    double from, to;
};

// Runs the steps of one file's analysis on this thread, as the worker runs them, and notes when
// each phase ends.
std::vector<Phase> TimePhases(const std::string& path, const std::vector<PluginEntry>& plugins,
                              const float speedBound[2]) {
    std::vector<Phase> phases;
    const auto start = Clock::now();
    auto now = [&] { return Milliseconds(Clock::now() - start); };
    auto add = [&](const std::string& name) {
        const double from = phases.empty() ? 0.0 : phases.back().to;
        phases.push_back({name, from, now()});
    };
    kv::TextFileReader file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    file.OpenDescriptor(fd);
    IsBinaryFile(fd);
    CKvNcCodePtrArray program;
    SetArcTolerance(program, 0.0f);
    ReadNcProgram(&file, &program);
    file.Close();
    add("the reading");
    ProgramMeasures measures;
    MeasureProgram(program, speedBound, &measures);
    add("the measuring");
    std::string detail;
    for (const PluginEntry& entry : plugins) {
        std::vector<uint32_t> hits;
        CallCheckNcCode(entry, &program, hits);
        add("the check " + kv::WideToAnsi(entry.checkName));
        if (hits.empty()) continue;
        AppendDetailSection(detail, entry, hits, program);
        add("the detail of " + kv::WideToAnsi(entry.checkName) + " (" +
            std::to_string(hits.size()) + " lines)");
    }
    program.RemoveAll();
    detail.shrink_to_fit();
    add("the release of the program");
    return phases;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // The heap as the program sets it up.
    kv::KeepHeapBetweenFiles();
    const long flaggedLines = argc > 1 ? std::atol(argv[1]) : 6000000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv_bench_stop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "long.nc";
    {
        std::ofstream out(file, std::ios::binary);
        out << "G01 F500\n";
        for (int i = 1; i < 1000000; ++i) out << ((i & 1) ? "X10. Y5. Z-1.\n" : "X0. Y0. Z0.\n");
    }
    const std::filesystem::path large = folder / "large.nc";
    {
        std::string chunk;
        while (chunk.size() < (1u << 20)) chunk += "X10. Y5. Z-1.\nX0. Y0. Z0.\n";
        std::ofstream out(large, std::ios::binary);
        out << "G01 F500\n";
        for (int i = 0; i < 600; ++i) out << chunk;
    }

    // How long the reading takes (binary test and reader, without the figures), so that the
    // pauses below fall inside it.
    double readMs;
    {
        const std::string path = file.string();
        const auto start = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        IsBinaryFile(fileno(f));
        std::fclose(f);
        CKvNcCodePtrArray program;
        const int read = ParseNcFile(path.c_str(), &program);
        readMs = Milliseconds(Clock::now() - start);
        std::printf("reading 1,000,000 lines: %.1f ms (%zu blocks, result %d)\n", readMs,
                    program.size(), read);
    }
    // How long the binary test and the count of the large file take before its first line is
    // read.
    double testAndCountMs;
    {
        const std::string path = large.string();
        const auto start = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        IsBinaryFile(fileno(f));
        std::fclose(f);
        kv::TextFileReader reader;
        reader.Open(path.c_str());
        const size_t pieces = reader.CountPieces(260);
        testAndCountMs = Milliseconds(Clock::now() - start);
        std::printf("testing and counting %.0f MB: %.1f ms (%zu lines)\n",
                    static_cast<double>(std::filesystem::file_size(large)) / 1e6, testAndCountMs,
                    pieces);
    }

    PauseResults results;
    PauseAt(folder, L"long.nc", readMs, "the reading", {0.05, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9},
            results);
    PauseAt(folder, L"large.nc", testAndCountMs, "the test and count of 600 MB",
            {0.05, 0.2, 0.4, 0.6, 0.8, 0.95}, results);
    std::printf("worst stop: %.2f ms (target: 100 ms pause + at most 10 ms) %s; rows %s\n",
                results.worst, results.worst <= 110.0 ? "met" : "MISSED",
                results.allWaiting ? "still 解析待ち" : "NOT all waiting");
    std::filesystem::remove(large);
    bool met = results.worst <= 110.0 && results.allWaiting && results.noneGivenUp;

    // A program whose every move is flagged by the check of small feed rates.
    std::vector<PluginEntry> plugins;
    LoadPluginsFrom(kv::AnsiToWide(std::string(KV_BUILD_DIR) + "/plugins"), plugins);
    const std::filesystem::path flagged = folder / "flagged.nc";
    kvbench::WriteFlaggedProgram(flagged, flaggedLines);
    AnalysisParams params;
    params.pluginEntries = plugins;
    std::vector<Phase> phases = TimePhases(flagged.string(), plugins, params.speedBound);
    // The worker's run takes a little longer than the steps alone; the phases are spread over
    // it in proportion, so that the pauses fall where the worker is in each.
    const double workerMs = WorkerAnalysisMs(folder, L"flagged.nc", params);
    const double scale = workerMs / phases.back().to;
    std::printf("\n%ld flagged lines (%.0f MB) with %zu checks: the worker's analysis takes "
                "%.1f ms; its phases, timed alone and spread over that:\n",
                flaggedLines, static_cast<double>(std::filesystem::file_size(flagged)) / 1e6,
                plugins.size(), workerMs);
    for (Phase& phase : phases) {
        phase.from *= scale;
        phase.to *= scale;
        std::printf("  %-50s %8.1f .. %8.1f ms\n", phase.name.c_str(), phase.from, phase.to);
    }
    std::vector<std::pair<std::string, double>> worstByPhase;
    PauseResults flaggedResults;
    for (const Phase& phase : phases) {
        std::vector<double> at;
        for (double fraction : {0.1, 0.5, 0.9}) at.push_back(phase.from + (phase.to - phase.from) * fraction);
        PauseResults phaseResults;
        PauseAtMoments(folder, L"flagged.nc", params, phase.name.c_str(), at, true, phaseResults);
        worstByPhase.emplace_back(phase.name, phaseResults.worst);
        flaggedResults.worst = std::max(flaggedResults.worst, phaseResults.worst);
        flaggedResults.allWaiting = flaggedResults.allWaiting && phaseResults.allWaiting;
        flaggedResults.noneGivenUp = flaggedResults.noneGivenUp && phaseResults.noneGivenUp;
    }
    std::printf("\nworst stop per phase of the flagged program:\n");
    for (const auto& [name, worst] : worstByPhase) std::printf("  %-50s %8.2f ms\n", name.c_str(), worst);
    std::printf("worst stop: %.2f ms (target: 500 ms) %s; rows %s; %s\n", flaggedResults.worst,
                flaggedResults.worst <= 500.0 ? "met" : "MISSED",
                flaggedResults.allWaiting ? "nothing half-written" : "NOT as expected",
                flaggedResults.noneGivenUp ? "no worker given up" : "A WORKER WAS GIVEN UP");
    met = met && flaggedResults.worst <= 500.0 && flaggedResults.allWaiting &&
          flaggedResults.noneGivenUp;
    FreePlugins(plugins);
    std::filesystem::remove_all(folder);
    return met ? 0 : 1;
}
