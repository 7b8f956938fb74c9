// Helpers of the analysis tests: test plug-ins, programs, records and a list window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "analysis/ThreadControl.h"

namespace kvtest {

// Copies the built test plug-in `name` (without ".so") into folder as fileName.
void CopyTestPlugin(const std::string& name, const std::string& folder,
                    const std::string& fileName = "");

// An NC file of lineCount lines, each a short feed move.
std::string LongProgram(int lineCount);

// The 56 figures of a record in field order.
std::vector<float> FiguresOf(const AnalyzeItem& item);
void SetAllFigures(AnalyzeItem& item, float value);

// A check of the test binary itself, called in place of a plug-in's CheckNcCode: it flags every
// block of the program, handing the indices over in global memory and taking nothing from
// operator new, and runs `during` (when set) inside each call with the call's number, 1 for the
// first. `calls` counts the calls.
struct StandInCheck {
    static std::function<void(int call)> during;
    static std::atomic<int> calls;
    static int CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount, HGLOBAL* hitIndices,
                           double referenceValue);
    // A bound entry for it with the check name name and no reference value.
    static PluginEntry Entry(const std::wstring& name);
};

// The list seen by the worker: rows in a vector under a lock, with hooks that run on the worker
// thread and counters that the tests read.
class FakeListWindow : public IAnalysisListWindow {
public:
    int GetItemCount() override;
    AnalyzeItem* GetItemData(int row) override;
    void PostRedrawItems(int first, int last) override;
    void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) override;

    std::vector<AnalyzeItem*> rows;
    std::function<void(int call)> onGetItemCount;  // call: 0 for the first one
    std::function<void(int row)> onGetItemData;
    std::function<void()> onRedraw;
    bool closeEndMessageAtOnce = true;

    std::atomic<int> calls{0};  // of all four operations
    std::atomic<int> itemCountCalls{0};
    std::atomic<int> endMessages{0};
    std::mutex mutex;
    std::vector<std::pair<int, int>> redraws;
    std::shared_ptr<kv::ManualResetEvent> endMessageClosed;
    kv::ManualResetEvent endMessageShown;
    kv::ManualResetEvent rowFetched;
};

}  // namespace kvtest
