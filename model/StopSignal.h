// The process-wide stop signal of the reader: the analysis worker stores its stop event here when
// its run begins, and the reader asks ContinueCallback before every line it reads.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Event.h"

// The stop event of the run that began last; empty before the first run. Written by the worker
// threads when their runs begin, one after another; read only by ContinueCallback on a thread
// without a stop event of its own (ThreadStopEvent), which no worker thread is.
extern std::shared_ptr<kv::ManualResetEvent> g_stopEvent;

// 1: go on reading; 0: stop, once the calling thread's own stop event (see ThreadStopEvent) is
// signalled, or g_stopEvent on a thread without one. The arguments (the 0-based index of the line
// about to be read and the number of lines counted) do not change the answer.
int ContinueCallback(int32_t lineIndex, int32_t lineCount);

// A count as ContinueCallback takes it: 32-bit, a larger count held at the largest.
inline int32_t CheckCount(unsigned long long n) {
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// The event that ContinueCallback asks on the calling thread: its own (see ThreadStopEvent), else
// that of g_stopEvent; null when there is none. A pass that shares its work out among threads
// hands it to them, so that every part stops with the thread that began the pass.
const kv::ManualResetEvent* CallingThreadStopEvent();

// While it lives, ContinueCallback on the thread that made it asks event instead of g_stopEvent.
// A worker's thread makes one for its whole run, so that its reading stops on its own event even
// when a newer worker has replaced g_stopEvent meanwhile. The event must outlive the object; the
// objects of one thread nest.
class ThreadStopEvent {
public:
    explicit ThreadStopEvent(const kv::ManualResetEvent* event);
    ~ThreadStopEvent();
    ThreadStopEvent(const ThreadStopEvent&) = delete;
    ThreadStopEvent& operator=(const ThreadStopEvent&) = delete;

private:
    const kv::ManualResetEvent* m_previous;
};
