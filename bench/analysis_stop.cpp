// How long a pause takes while the worker reads a file of 1,000,000 lines, and while it tests and
// counts a file of 600 MB before reading its lines: the stop protocol pauses 100 ms, so the
// target is at most 110 ms. The pause is requested at several moments of each; each run prints
// the time that the stop took, when the thread itself ended, and the row's status, which must
// still be "解析待ち". The files are made in the system's temporary folder.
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
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "analysis/ThreadControl.h"
#include "model/NcReader.h"
#include "platform/Encoding.h"
#include "platform/TextFile.h"

namespace {

using Clock = std::chrono::steady_clock;

class OneRowList : public IAnalysisListWindow {
public:
    explicit OneRowList(AnalyzeItem* item) : m_item(item) {}
    int GetItemCount() override { return 1; }
    AnalyzeItem* GetItemData(int row) override {
        fetched.Set();
        return row == 0 ? m_item : nullptr;
    }
    void PostRedrawItems(int, int) override {}
    void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) override { closed->Set(); }

    kv::ManualResetEvent fetched;

private:
    AnalyzeItem* m_item;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct PauseResults {
    double worst = 0;
    bool allWaiting = true;
};

// Starts a worker on folder/name and pauses it at each fraction of spanMs after the row was
// fetched.
void PauseAt(const std::filesystem::path& folder, const wchar_t* name, double spanMs,
             const char* what, const std::vector<double>& fractions, PauseResults& results) {
    AnalysisParams params;
    for (double fraction : fractions) {
        AnalyzeItem item(kv::AnsiToWide(folder.string()), name, 0);
        OneRowList list(&item);
        params.listWindow = &list;
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        list.fetched.Wait(kv::WAIT_INFINITE);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(spanMs * fraction));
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
        results.worst = std::max(results.worst, took);
        const bool waiting = item.status == kStatusWaiting;
        results.allWaiting = results.allWaiting && waiting;
        std::printf("pause at %2.0f%% of %s: stop took %.2f ms, thread ended %.2f ms after "
                    "the request (exit code %d), row %s\n",
                    fraction * 100, what, took, Milliseconds(ended - start),
                    static_cast<int>(worker.GetExitCode()), kv::WideToAnsi(item.status).c_str());
    }
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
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
    std::filesystem::remove_all(folder);
    return results.worst <= 110.0 && results.allWaiting ? 0 : 1;
}
