// Helpers of the analysis tests: temporary folders, files, test plug-ins and a list window.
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

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::wstring wpath() const;
    // Writes bytes to the file name in this folder; returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// Copies the built test plug-in `name` (without ".so") into folder as fileName.
void CopyTestPlugin(const std::string& name, const std::string& folder,
                    const std::string& fileName = "");

std::string ReadFileBytes(const std::string& path);

// An NC file of lineCount lines, each a short feed move.
std::string LongProgram(int lineCount);

// The 56 figures of a record in field order.
std::vector<float> FiguresOf(const AnalyzeItem& item);
void SetAllFigures(AnalyzeItem& item, float value);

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
