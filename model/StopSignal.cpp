#include "model/StopSignal.h"

std::shared_ptr<kv::ManualResetEvent> g_stopEvent;

namespace {

// The calling thread's own stop event; null on a thread that has none.
thread_local const kv::ManualResetEvent* t_threadStopEvent = nullptr;

}  // namespace

const kv::ManualResetEvent* CallingThreadStopEvent() {
    return t_threadStopEvent ? t_threadStopEvent : g_stopEvent.get();
}

int ContinueCallback(int32_t, int32_t) {
    // A zero-time test; without an event there is nothing to wait on, which answers "go on".
    const kv::ManualResetEvent* event = CallingThreadStopEvent();
    return event && event->IsSet() ? 0 : 1;
}

ThreadStopEvent::ThreadStopEvent(const kv::ManualResetEvent* event)
    : m_previous(t_threadStopEvent) {
    t_threadStopEvent = event;
}

ThreadStopEvent::~ThreadStopEvent() { t_threadStopEvent = m_previous; }
