// The analysis worker: a thread with a stop event that walks the rows of the file list and has
// every waiting row analysed.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "model/KvNcCode.h"
#include "platform/Event.h"
#include "platform/Thread.h"

// What the worker sees of the list. Every operation is called on the worker thread; the view
// implements them thread-safely (the rows may be sorted during a run) and never makes the worker
// wait for the user-interface thread, so a stop always ends the worker at once. The view must not
// hold the lock that these operations take while it stops a worker.
class IAnalysisListWindow {
public:
    virtual ~IAnalysisListWindow() = default;
    // The number of rows now.
    virtual int GetItemCount() = 0;
    // The record of row `row` in the current order, or null when there is no such row.
    virtual AnalyzeItem* GetItemData(int row) = 0;
    // Asks for the rows first to last to be drawn again; returns at once.
    virtual void PostRedrawItems(int first, int last) = 0;
    // Shows the end message "解析終了" (OK only) on the user-interface thread and returns at once;
    // `closed` is set when the user has closed it. The worker waits for `closed` or its stop.
    virtual void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) = 0;
};

inline constexpr const wchar_t* kEndMessageText = L"解析終了";

// What the view hands a new worker; the worker keeps its own copy.
struct AnalysisParams {
    IAnalysisListWindow* listWindow = nullptr;
    NcPoint machiningStartPoint = {0.0f, 0.0f, 200.0f};
    float rapidFeedrate = 16000.0f;
    float leastInputIncrement = 0.001f;
    float speedBound[2] = {100.0f, 10000.0f};  // [0] lower, [1] upper
    std::vector<PluginEntry> pluginEntries;
};

// What a worker's thread shares with its object besides the parameters and the stop event. A
// thread that Stop gives up (it still ran after the bounds) runs on alone, but the view releases
// the list and the records as soon as Stop returns, so such a thread must never reach them again:
// the thread makes every call of the list window and every access to a record (and writes
// g_stopEvent) while it holds `mutex`, after testing `givenUp`, and Stop sets `givenUp` under the
// same mutex before it gives the thread up. Lock order: this mutex before the view's row lock and
// before AnalyzeItemMutex(); Stop takes it while holding neither.
struct WorkerLink {
    std::mutex mutex;
    bool givenUp = false;
};

// Exit codes of CThreadControlAnalyzeAllItem::Run. While the thread runs the exit code reads
// kv::STILL_ACTIVE.
inline constexpr int kAnalyzeAllDone = 0;               // every row passed; or no row at all
inline constexpr int kAnalyzeAllNoListWindow = -1;
inline constexpr int kAnalyzeAllStoppedBeforeRows = -2;
inline constexpr int kAnalyzeAllStoppedBetweenRows = -3;
inline constexpr int kAnalyzeAllStoppedWhileReading = -4;  // during a file: AnalyzeFile answered 0

// A thread with a manual-reset stop event. The thread runs once at most: Start on an object that
// has a thread already does nothing. Destroying the object stops the thread.
class CThreadControl {
public:
    CThreadControl();
    virtual ~CThreadControl();
    CThreadControl(const CThreadControl&) = delete;
    CThreadControl& operator=(const CThreadControl&) = delete;

    // Creates the thread, which runs Run. Nothing when there is a thread already or no event.
    virtual void Start();
    // Signals the stop event, waits up to 5000 ms for the thread, returns no sooner than 100 ms
    // after the request, then resets the event. A thread that still runs is given up (left running
    // with what it uses, cut off from the list and the records through `link`) and its stop event
    // stays signalled. Nothing when there is no thread or it has been given up already.
    virtual void Stop();
    // The body of the thread; its result is the exit code. The base waits for the stop event.
    virtual int Run();

    // True while the thread has been started and has not ended.
    bool IsRunning() const;
    // The thread's exit code (Run's result as unsigned), kv::STILL_ACTIVE while it runs or when
    // there is no thread.
    unsigned GetExitCode() const;

    std::unique_ptr<kv::Thread> thread;            // null until Start
    std::shared_ptr<kv::ManualResetEvent> stopEvent;  // not signalled at construction
    std::shared_ptr<WorkerLink> link;                 // given up only by Stop

protected:
    // Stop, once: a derived destructor calls it before its own members go, the base destructor
    // only when no derived one did.
    void StopForDestruction();

private:
    static unsigned ThreadProc(void* param);
    bool m_stoppedForDestruction = false;
};

// The worker of one analysis run over the rows of the list.
class CThreadControlAnalyzeAllItem : public CThreadControl {
public:
    explicit CThreadControlAnalyzeAllItem(const AnalysisParams& params);
    ~CThreadControlAnalyzeAllItem() override;

    // Analyses every row whose status is "解析待ち", then shows the end message and waits until it
    // is closed. Returns one of the kAnalyzeAll codes.
    int Run() override;

    // The worker's copy; shared with its thread so that a thread given up by Stop keeps it.
    std::shared_ptr<const AnalysisParams> params;
    // The worker's own references to the plug-ins' libraries, shared with its thread in the same
    // way: a library that a given-up thread may still run stays loaded after the view has freed
    // its plug-ins, until that thread ends.
    std::shared_ptr<const PluginLibraries> libraries;
};
