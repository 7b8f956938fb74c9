#include "model/StopSignal.h"

std::shared_ptr<kv::ManualResetEvent> g_stopEvent;

int ContinueCallback(int32_t, int32_t) {
    // A zero-time test; without an event there is nothing to wait on, which answers "go on".
    const kv::ManualResetEvent* event = g_stopEvent.get();
    return event && event->IsSet() ? 0 : 1;
}
