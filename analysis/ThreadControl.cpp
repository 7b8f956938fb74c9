#include "analysis/ThreadControl.h"

#include <chrono>
#include <new>
#include <thread>

#include "analysis/AnalyzeFile.h"
#include "model/StopSignal.h"
#include "platform/Heap.h"

namespace {

constexpr unsigned kStopWaitMs = 5000;
constexpr unsigned kStopPauseMs = 100;

// Gives the free heap back to the system, once: on Now or when it goes.
class HeapGiveBack {
public:
    ~HeapGiveBack() { Now(); }
    void Now() {
        if (m_done) return;
        m_done = true;
        kv::GiveFreeHeapBack();
    }

private:
    bool m_done = false;
};

}  // namespace

CThreadControl::CThreadControl()
    : stopEvent(std::make_shared<kv::ManualResetEvent>(false)), link(std::make_shared<WorkerLink>()) {}

CThreadControl::~CThreadControl() { StopForDestruction(); }

void CThreadControl::StopForDestruction() {
    if (m_stoppedForDestruction) return;
    m_stoppedForDestruction = true;
    Stop();
}

void CThreadControl::Start() {
    if (thread || !stopEvent) return;
    auto created = std::make_unique<kv::Thread>();
    if (!created->CreateSuspended(&CThreadControl::ThreadProc, this)) return;
    thread = std::move(created);
    thread->Resume();
}

void CThreadControl::Stop() {
    // A thread given up before is no longer this object's; its stop event must stay signalled.
    if (!thread || !thread->IsCreated()) return;
    const auto requested = std::chrono::steady_clock::now();
    stopEvent->Set();
    const bool ended = thread->Join(kStopWaitMs);
    // The pause of 100 ms runs from the stop request, so a thread that winds down within it (a
    // reader releasing the blocks of a long file) costs no time beyond the pause.
    std::this_thread::sleep_until(requested + std::chrono::milliseconds(kStopPauseMs));
    if (!ended && thread->GetExitCode() == kv::STILL_ACTIVE) {
        // There is no safe forced end: the thread runs on alone with the parameters and the stop
        // event it shares, and the event stays signalled so that it stops at its next test. Once
        // this lock is released, it never calls the list window or touches a record again.
        {
            std::lock_guard<std::mutex> lock(link->mutex);
            link->givenUp = true;
        }
        thread->Detach();
        return;
    }
    stopEvent->Reset();
}

int CThreadControl::Run() {
    while (!stopEvent->Wait(kv::WAIT_INFINITE)) {
    }
    return 0;
}

bool CThreadControl::IsRunning() const {
    return thread && thread->IsCreated() && thread->GetExitCode() == kv::STILL_ACTIVE;
}

unsigned CThreadControl::GetExitCode() const {
    return thread ? thread->GetExitCode() : kv::STILL_ACTIVE;
}

unsigned CThreadControl::ThreadProc(void* param) {
    return static_cast<unsigned>(static_cast<CThreadControl*>(param)->Run());
}

CThreadControlAnalyzeAllItem::CThreadControlAnalyzeAllItem(const AnalysisParams& params)
    : params(std::make_shared<const AnalysisParams>(params)),
      libraries(std::make_shared<const PluginLibraries>(params.pluginEntries)) {}

CThreadControlAnalyzeAllItem::~CThreadControlAnalyzeAllItem() {
    // The thread reads this object's members: stop it before they go.
    StopForDestruction();
}

int CThreadControlAnalyzeAllItem::Run() {
    // The run holds its own references, so a thread given up by Stop never reads freed memory of
    // this object nor runs code of an unloaded plug-in.
    const std::shared_ptr<const PluginLibraries> held = libraries;
    const std::shared_ptr<const AnalysisParams> run = params;
    const std::shared_ptr<kv::ManualResetEvent> stop = stopEvent;
    const std::shared_ptr<WorkerLink> linked = link;
    IAnalysisListWindow* list = run->listWindow;
    // Runs reach, which calls the list window, reads a record or writes g_stopEvent, unless Stop
    // has given this thread up; false when it has, and then the list and the records may be gone.
    auto reachList = [&linked](auto&& reach) {
        std::lock_guard<std::mutex> lock(linked->mutex);
        if (linked->givenUp) return false;
        reach();
        return true;
    };

    if (!list) return kAnalyzeAllNoListWindow;
    int count = 0;
    if (!reachList([&] { count = list->GetItemCount(); })) return kAnalyzeAllStoppedBeforeRows;
    if (count == 0) return kAnalyzeAllDone;

    // The reader on this thread asks this run's own event. g_stopEvent is written under the link,
    // so a thread given up before it got here never writes it while a newer worker uses it.
    const ThreadStopEvent ownStop(stop.get());
    if (!reachList([&] { g_stopEvent = stop; })) return kAnalyzeAllStoppedBeforeRows;
    if (stop->IsSet()) return kAnalyzeAllStoppedBeforeRows;

    if (!reachList([&] { count = list->GetItemCount(); })) return kAnalyzeAllStoppedBeforeRows;
    // The heap that the files' reading freed is kept from file to file, and given back once the
    // rows are done or a stop ends them.
    HeapGiveBack heapBack;
    for (int i = 0; i < count; ++i) {
        if (stop->IsSet()) return kAnalyzeAllStoppedBetweenRows;
        AnalyzeItem* item = nullptr;
        bool waiting = false;
        const bool reached = reachList([&] {
            item = list->GetItemData(i);
            if (!item) return;
            std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
            waiting = item->status == kStatusWaiting;
        });
        if (!reached) return kAnalyzeAllStoppedBetweenRows;
        if (!waiting) continue;
        if (AnalyzeFile(*run, item, linked.get()) == 0) return kAnalyzeAllStoppedWhileReading;
        if (!reachList([&] { list->PostRedrawItems(0, count); })) {
            return kAnalyzeAllStoppedBetweenRows;
        }
    }
    heapBack.Now();

    // The end message is open until the user closes it; the run counts as running meanwhile. A
    // stop ends the wait at once, and a run that is being stopped shows no message.
    if (stop->IsSet()) return kAnalyzeAllDone;
    auto closed = std::make_shared<kv::ManualResetEvent>(false);
    if (!reachList([&] { list->ShowEndMessage(closed); })) return kAnalyzeAllDone;
    while (kv::WaitForEither(*closed, *stop, kv::WAIT_INFINITE) < 0) {
    }
    return kAnalyzeAllDone;
}
