// How long a pause takes while the worker reads a file of 1,000,000 lines: the stop protocol
// pauses 100 ms, so the target is at most 110 ms. The pause is requested at several moments of
// the reading; each run prints the time that the stop took, when the thread itself ended, and the
// row's status, which must still be "解析待ち".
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

    // How long the reading takes (binary test and reader, without the figures), so that the
    // pauses below fall inside it.
    double readMs;
    {
        const std::string path = file.string();
        const auto start = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        IsBinaryFile(f);
        std::fclose(f);
        CKvNcCodePtrArray program;
        const int read = ParseNcFile(path.c_str(), &program);
        readMs = Milliseconds(Clock::now() - start);
        std::printf("reading 1,000,000 lines: %.1f ms (%zu blocks, result %d)\n", readMs,
                    program.size(), read);
    }

    AnalysisParams params;
    const std::vector<double> fractions = {0.05, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9};
    double worst = 0;
    bool allWaiting = true;
    for (double fraction : fractions) {
        AnalyzeItem item(kv::AnsiToWide(folder.string()), L"long.nc", 0);
        OneRowList list(&item);
        params.listWindow = &list;
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        list.fetched.Wait(kv::WAIT_INFINITE);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(readMs * fraction));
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
        worst = std::max(worst, took);
        const bool waiting = item.status == kStatusWaiting;
        allWaiting = allWaiting && waiting;
        std::printf("pause at %2.0f%% of the reading: stop took %.2f ms, thread ended %.2f ms after "
                    "the request (exit code %d), row %s\n",
                    fraction * 100, took, Milliseconds(ended - start),
                    static_cast<int>(worker.GetExitCode()), kv::WideToAnsi(item.status).c_str());
    }
    std::printf("worst stop: %.2f ms (target: 100 ms pause + at most 10 ms) %s; rows %s\n", worst,
                worst <= 110.0 ? "met" : "MISSED", allWaiting ? "still 解析待ち" : "NOT all waiting");
    std::filesystem::remove_all(folder);
    return worst <= 110.0 && allWaiting ? 0 : 1;
}
