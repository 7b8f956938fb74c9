#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "analysis/ThreadControl.h"
#include "model/StopSignal.h"
#include "platform/DynamicLibrary.h"
#include "platform/Heap.h"
#include "tests/analysis/AnalysisTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using kvtest::FakeListWindow;
using kvtest::TempFolder;

int ExitCode(const CThreadControl& worker) { return static_cast<int>(worker.GetExitCode()); }

// Waits (boundedly) until the worker's thread has ended.
bool WaitForEnd(const CThreadControl& worker) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (worker.GetExitCode() == kv::STILL_ACTIVE) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class Worker : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        params.listWindow = &list;
    }
    void TearDown() override {
        for (AnalyzeItem* item : list.rows) delete item;
        // A worker given up keeps its stop event signalled; the tests that run later on this
        // thread read g_stopEvent.
        g_stopEvent.reset();
    }

    AnalyzeItem* AddRow(const std::string& fileName, const std::string* bytes) {
        if (bytes) folder.Write(fileName, *bytes);
        auto* item = new AnalyzeItem(folder.wpath(), std::wstring(fileName.begin(), fileName.end()), 0);
        list.rows.push_back(item);
        return item;
    }
    AnalyzeItem* AddRow(const std::string& fileName, const std::string& bytes) {
        return AddRow(fileName, &bytes);
    }

    // Loads the test plug-in that hangs in its check until released, as the run's only plug-in.
    void LoadStallPlugin() {
        kvtest::CopyTestPlugin("Stall", folder.Folder("plugins"));
        std::vector<PluginEntry> plugins;
        LoadPluginsFrom(folder.Path(L"plugins"), plugins);
        ASSERT_EQ(plugins.size(), 1u);
        entered = reinterpret_cast<int (*)()>(kv::GetLibrarySymbol(plugins[0].module, "StallEntered"));
        release = reinterpret_cast<void (*)()>(kv::GetLibrarySymbol(plugins[0].module, "ReleaseStall"));
        ASSERT_TRUE(entered && release);
        params.pluginEntries = plugins;
    }

    TempFolder folder;
    FakeListWindow list;
    AnalysisParams params;
    int (*entered)() = nullptr;    // the stall plug-in's count of checks entered
    void (*release)() = nullptr;   // lets the stall plug-in's checks return
};

TEST_F(Worker, WithoutListWindowEndsWithMinusOne) {
    params.listWindow = nullptr;
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllNoListWindow);
}

TEST_F(Worker, OnAnEmptyListEndsAtOnceWithoutMessage) {
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
    EXPECT_EQ(list.endMessages, 0);
    EXPECT_TRUE(list.redraws.empty());
}

TEST_F(Worker, AnalysesEveryWaitingRowRedrawsAfterEachAndShowsTheEndMessage) {
    AddRow("a.nc", "G01 X1. F100\n");
    AddRow("b.nc", std::string("\0\0", 2));
    AddRow("missing.nc", nullptr);
    AnalyzeItem* done = AddRow("done.nc", "G00 X5.\n");
    done->status = L"エラー";
    AddRow("e.nc", "");

    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
    EXPECT_EQ(list.rows[0]->status, std::wstring(L"解析済み"));
    EXPECT_EQ(list.rows[1]->status, std::wstring(L"バイナリファイル"));
    EXPECT_EQ(list.rows[2]->status, std::wstring(L"ファイルなし"));
    EXPECT_EQ(list.rows[3]->status, std::wstring(L"エラー"));  // passed over
    EXPECT_EQ(list.rows[4]->status, std::wstring(L"解析失敗"));
    EXPECT_EQ(list.endMessages, 1);
    // One redraw of rows 0 to n per analysed file; the passed-over row gets none.
    EXPECT_EQ(list.redraws, (std::vector<std::pair<int, int>>(4, {0, 5})));
}

TEST_F(Worker, WithNoWaitingRowPassesEveryRowAndShowsTheEndMessage) {
    AddRow("a.nc", "G00 X1.\n")->status = L"解析済み";
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
    EXPECT_EQ(list.endMessages, 1);
    EXPECT_TRUE(list.redraws.empty());
}

TEST_F(Worker, RunsUntilTheEndMessageIsClosed) {
    AddRow("a.nc", "G00 X1.\n");
    list.closeEndMessageAtOnce = false;
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(list.endMessageShown.Wait(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(worker.IsRunning());
    list.endMessageClosed->Set();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(Worker, StopEndsTheWaitForTheEndMessageAtOnce) {
    AddRow("a.nc", "G00 X1.\n");
    list.closeEndMessageAtOnce = false;
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(list.endMessageShown.Wait(20000));
    const auto start = Clock::now();
    worker.Stop();
    // Well below the 5000 ms bound: the wait ended on the stop event.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
}

// The number of times the thread tid of this process has given up the processor of its own
// accord (slept or waited); -1 when it cannot be read.
long VoluntarySwitches(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    return -1;
}

TEST_F(Worker, SleepsWhileTheEndMessageIsOpen) {
    AddRow("a.nc", "G00 X1.\n");
    list.closeEndMessageAtOnce = false;
    std::atomic<pid_t> workerTid{0};
    list.onRedraw = [&] { workerTid = static_cast<pid_t>(::syscall(SYS_gettid)); };
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(list.endMessageShown.Wait(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long before = VoluntarySwitches(workerTid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Asleep until either event is set, it does not wake meanwhile; a wait in steps would.
    EXPECT_LE(VoluntarySwitches(workerTid) - before, 2);
    EXPECT_TRUE(worker.IsRunning());
    list.endMessageClosed->Set();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
}

TEST_F(Worker, StopBeforeTheFirstRowEndsWithMinusTwo) {
    AddRow("a.nc", "G00 X1.\n");
    CThreadControlAnalyzeAllItem worker(params);
    list.onGetItemCount = [&](int call) {
        if (call == 0) worker.stopEvent->Set();
    };
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllStoppedBeforeRows);
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusWaiting));
    EXPECT_EQ(list.endMessages, 0);
}

TEST_F(Worker, StopBetweenRowsEndsWithMinusThree) {
    AddRow("a.nc", "G00 X1.\n");
    AddRow("b.nc", "G00 X2.\n");
    CThreadControlAnalyzeAllItem worker(params);
    list.onRedraw = [&] { worker.stopEvent->Set(); };
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllStoppedBetweenRows);
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusAnalyzed));
    EXPECT_EQ(list.rows[1]->status, std::wstring(kStatusWaiting));
    EXPECT_EQ(list.endMessages, 0);
}

TEST_F(Worker, PauseWhileALongFileIsReadLeavesItWaitingAndALaterStartAnalysesIt) {
    AddRow("long.nc", kvtest::LongProgram(1000000));
    {
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        ASSERT_TRUE(list.rowFetched.Wait(20000));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        worker.Stop();
        EXPECT_EQ(ExitCode(worker), kAnalyzeAllStoppedWhileReading);
    }
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusWaiting));
    for (float f : kvtest::FiguresOf(*list.rows[0])) EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(list.endMessages, 0);

    CThreadControlAnalyzeAllItem again(params);
    again.Start();
    ASSERT_TRUE(WaitForEnd(again));
    EXPECT_EQ(ExitCode(again), kAnalyzeAllDone);
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusAnalyzed));
}

// A pause while a check runs on a file already read: the check's own call is not interrupted, but
// once it returns the worker ends without calling the next check; nothing of the file is written,
// the worker is not given up, and a later start analyses both rows.
TEST_F(Worker, PauseWhileACheckRunsEndsTheWorkerWithTheRowWaiting) {
    AddRow("a.nc", "G01 X1. F100\nX2.\n");
    AddRow("b.nc", "G01 X1. F100\n");
    for (AnalyzeItem* item : list.rows) item->hits.resize(2);
    params.pluginEntries = {kvtest::StandInCheck::Entry(L"一"), kvtest::StandInCheck::Entry(L"二")};
    kv::ManualResetEvent entered;
    kvtest::StandInCheck::calls = 0;
    kvtest::StandInCheck::during = [&](int) {
        entered.Set();
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (ContinueCallback(0, 0) != 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    {
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        ASSERT_TRUE(entered.Wait(20000));
        worker.Stop();
        EXPECT_FALSE(worker.link->givenUp);
        EXPECT_EQ(ExitCode(worker), kAnalyzeAllStoppedWhileReading);
    }
    kvtest::StandInCheck::during = nullptr;
    EXPECT_EQ(kvtest::StandInCheck::calls, 1);
    for (const AnalyzeItem* item : list.rows) {
        EXPECT_EQ(item->status, std::wstring(kStatusWaiting));
        EXPECT_TRUE(item->detail.empty());
        for (const auto& hits : item->hits) EXPECT_TRUE(hits.empty());
        for (float f : kvtest::FiguresOf(*item)) EXPECT_EQ(f, 0.0f);
    }
    EXPECT_EQ(list.endMessages, 0);

    CThreadControlAnalyzeAllItem again(params);
    again.Start();
    ASSERT_TRUE(WaitForEnd(again));
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusAnalyzed));
    EXPECT_EQ(list.rows[0]->hits[1], (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(list.rows[1]->status, std::wstring(kStatusAnalyzed));
}

// Two workers at once, as when a worker given up in the middle of a file is followed by a new
// one: the newer worker takes g_stopEvent over while the older one reads, and the older one must
// still stop on its own event (and neither may touch the variable while the other reads it).
TEST_F(Worker, ReadingStopsOnTheWorkersOwnEventWhileANewerWorkerRuns) {
    AddRow("older.nc", kvtest::LongProgram(1000000));
    FakeListWindow newerList;
    folder.Write("newer.nc", kvtest::LongProgram(1000000));
    newerList.rows.push_back(new AnalyzeItem(folder.wpath(), L"newer.nc", 0));
    AnalysisParams newerParams = params;
    newerParams.listWindow = &newerList;

    CThreadControlAnalyzeAllItem older(params);
    older.Start();
    ASSERT_TRUE(list.rowFetched.Wait(20000));
    {
        CThreadControlAnalyzeAllItem newer(newerParams);
        newer.Start();
        ASSERT_TRUE(newerList.rowFetched.Wait(20000));
        older.stopEvent->Set();
        ASSERT_TRUE(WaitForEnd(older));
        EXPECT_EQ(ExitCode(older), kAnalyzeAllStoppedWhileReading);
        EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusWaiting));
    }
    delete newerList.rows[0];
}

TEST_F(Worker, DestroyingARunningWorkerStopsItsThread) {
    AddRow("long.nc", kvtest::LongProgram(1000000));
    auto* worker = new CThreadControlAnalyzeAllItem(params);
    worker->Start();
    ASSERT_TRUE(list.rowFetched.Wait(20000));
    delete worker;
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusWaiting));
}

TEST_F(Worker, SecondStartStartsNothing) {
    AddRow("a.nc", "G00 X1.\n");
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    const kv::Thread* first = worker.thread.get();
    ASSERT_TRUE(WaitForEnd(worker));
    worker.Start();
    EXPECT_EQ(worker.thread.get(), first);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(list.itemCountCalls, 2);  // once for the empty test, once for the rows
    EXPECT_EQ(list.endMessages, 1);
}

TEST_F(Worker, StoppingAnEndedWorkerReturnsAfterThePause) {
    CThreadControlAnalyzeAllItem worker(params);
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    const auto start = Clock::now();
    worker.Stop();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(worker.stopEvent->IsSet());
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
}

TEST_F(Worker, ContinueCallbackFollowsTheStopEventDuringARun) {
    AddRow("a.nc", "G00 X1.\n");
    CThreadControlAnalyzeAllItem worker(params);
    std::vector<int> answers;
    list.onGetItemData = [&](int) {
        answers.push_back(ContinueCallback(0, 0));
        worker.stopEvent->Set();
        answers.push_back(ContinueCallback(5, 10));
        answers.push_back(ContinueCallback(-1, 0));
        worker.stopEvent->Reset();
        answers.push_back(ContinueCallback(0, 0));
    };
    worker.Start();
    ASSERT_TRUE(WaitForEnd(worker));
    EXPECT_EQ(answers, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
}

TEST_F(Worker, ThreadGivenUpAfterTheBoundsNeverReachesTheListOrTheRecordsAgain) {
    // A plug-in that hangs beyond the 5000 ms bound, on the first of two waiting rows.
    ASSERT_NO_FATAL_FAILURE(LoadStallPlugin());
    for (const char* name : {"a.nc", "b.nc"}) {
        folder.Write(name, "G01 X1. F100\n");
        list.rows.push_back(new AnalyzeItem(folder.wpath(), std::wstring(name, name + 4), 1));
    }

    auto* worker = new CThreadControlAnalyzeAllItem(params);
    const std::weak_ptr<const AnalysisParams> run = worker->params;
    const std::shared_ptr<WorkerLink> link = worker->link;
    const std::shared_ptr<kv::ManualResetEvent> stop = worker->stopEvent;
    worker->Start();
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!entered() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(entered());

    worker->Stop();
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        EXPECT_TRUE(link->givenUp);
    }
    EXPECT_FALSE(worker->IsRunning());
    // Stopping again (the destructor does) must leave the given-up thread's stop event signalled.
    worker->Stop();
    EXPECT_TRUE(stop->IsSet());
    const int callsAtStop = list.calls;
    delete worker;

    // The view may now release the rows; the thread, released, must end without reaching them.
    release();
    while (!run.expired() && Clock::now() < until + std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(run.expired()) << "the given-up thread did not end";
    EXPECT_EQ(list.calls, callsAtStop);
    EXPECT_TRUE(list.redraws.empty());
    EXPECT_EQ(list.endMessages, 0);
    for (const AnalyzeItem* item : list.rows) {
        EXPECT_EQ(item->status, std::wstring(kStatusWaiting));
        EXPECT_TRUE(item->hits[0].empty());
        for (float f : kvtest::FiguresOf(*item)) EXPECT_EQ(f, 0.0f);
    }
    FreePlugins(params.pluginEntries);
}

// Closing the program after a worker was given up inside a plug-in: the view frees its plug-ins
// while that thread still runs the plug-in's code. The library stays loaded while the thread may
// run it, and goes once the thread has ended.
TEST_F(Worker, PluginThatAGivenUpThreadRunsStaysLoadedUntilTheThreadEnds) {
    ASSERT_NO_FATAL_FAILURE(LoadStallPlugin());
    const std::string library = folder.Path("plugins") + "/Stall.so";
    auto isLoaded = [&library] {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    };
    folder.Write("a.nc", "G01 X1. F100\n");
    list.rows.push_back(new AnalyzeItem(folder.wpath(), L"a.nc", 1));

    auto* worker = new CThreadControlAnalyzeAllItem(params);
    worker->Start();
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!entered() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(entered());
    // What the view does when it is closed: the worker goes (its thread is given up after the
    // bounds), then the records, then the plug-ins.
    delete worker;
    FreePlugins(params.pluginEntries);
    EXPECT_TRUE(isLoaded());

    release();  // the thread returns into the plug-in's code
    while (isLoaded() && Clock::now() < until + std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(isLoaded()) << "the library stayed loaded after its thread ended";
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusWaiting));
}

// The resident memory of this process in bytes.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The heap kept from file to file as the program keeps it, and what a run over two large files
// leaves of it once it has ended or been stopped in the second file: the heap that the reading
// freed goes back to the system.
class HeapAfterARun : public Worker, public ::testing::WithParamInterface<bool> {};

TEST_P(HeapAfterARun, GoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps the freed memory itself";
#endif
    const bool stopInTheSecondFile = GetParam();
    kv::KeepHeapBetweenFiles();
    AddRow("a.nc", kvtest::LongProgram(1000000));
    AddRow("b.nc", kvtest::LongProgram(1000000));
    kv::ManualResetEvent secondFetched;
    list.onGetItemData = [&](int row) {
        if (row == 1) secondFetched.Set();
    };
    // What the process holds before the run, without the free memory that making the files left.
    ::malloc_trim(0);
    const long long before = ResidentBytes();
    {
        CThreadControlAnalyzeAllItem worker(params);
        worker.Start();
        if (stopInTheSecondFile) {
            ASSERT_TRUE(secondFetched.Wait(20000));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            worker.Stop();
            EXPECT_EQ(ExitCode(worker), kAnalyzeAllStoppedWhileReading);
        } else {
            ASSERT_TRUE(WaitForEnd(worker));
            EXPECT_EQ(ExitCode(worker), kAnalyzeAllDone);
        }
    }
    EXPECT_EQ(list.rows[0]->status, std::wstring(kStatusAnalyzed));
    // Each file's program takes tens of megabytes while it is read.
    const long long kept = ResidentBytes() - before;
    EXPECT_LT(kept, 4ll << 20) << kept / 1024 << " KiB more than before the run";
}

INSTANTIATE_TEST_SUITE_P(Worker, HeapAfterARun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stopped" : "Ended"; });

TEST(ThreadControlBase, RunEndsWithZeroOnceStopped) {
    CThreadControl control;
    EXPECT_FALSE(control.IsRunning());
    EXPECT_EQ(control.GetExitCode(), kv::STILL_ACTIVE);
    control.Stop();  // no thread: nothing to do
    control.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(control.IsRunning());
    control.Stop();
    EXPECT_EQ(static_cast<int>(control.GetExitCode()), 0);
    EXPECT_FALSE(control.IsRunning());
}

}  // namespace
