// The process-wide stop signal of the reader: the analysis worker stores its stop event here when
// its run begins, and the reader asks ContinueCallback before every line it reads.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Event.h"

// The stop event of the run that began last; empty before the first run. Written and read on the
// worker thread only.
extern std::shared_ptr<kv::ManualResetEvent> g_stopEvent;

// 1: go on reading; 0: stop, once g_stopEvent is signalled. The arguments (the 0-based index of
// the line about to be read and the number of lines counted) do not change the answer.
int ContinueCallback(int32_t lineIndex, int32_t lineCount);
