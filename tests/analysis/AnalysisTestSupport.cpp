#include "tests/analysis/AnalysisTestSupport.h"

#include <cstring>
#include <filesystem>

#include "platform/GlobalMemory.h"

namespace kvtest {

void CopyTestPlugin(const std::string& name, const std::string& folder, const std::string& fileName) {
    const std::string from = std::string(KV_TEST_PLUGIN_DIR) + "/" + name + ".so";
    const std::string to = folder + "/" + (fileName.empty() ? name + ".so" : fileName);
    // Throws when the copy fails, as no error code is passed.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string LongProgram(int lineCount) {
    std::string text = "G01 F500\n";
    // Lines have at most 9 bytes, so 16 each avoids regrowth. A negative count would convert to a
    // huge size and throw.
    text.reserve(static_cast<size_t>(lineCount) * 16);
    // Starts at 1 because the G01 line is already there: a count of 3 adds one X10. line and one
    // X0. line.
    for (int i = 1; i < lineCount; ++i) {
        text += (i & 1) ? "X10. Y5.\n" : "X0. Y0.\n";
    }
    return text;
}

std::function<void(int call)> StandInCheck::during;
std::atomic<int> StandInCheck::calls{0};

int StandInCheck::CheckNcCode(CKvNcCodePtrArray* program, uint32_t* hitCount, HGLOBAL* hitIndices,
                              double) {
    const int call = ++calls;
    if (during) during(call);
    const size_t n = program->size();
    *hitCount = static_cast<uint32_t>(n);
    *hitIndices = nullptr;
    if (n == 0) return 1;
    HGLOBAL block = kv::GlobalAlloc(kv::GHND, n * sizeof(uint32_t));
    if (!block) return -1;
    auto* indices = static_cast<uint32_t*>(kv::GlobalLock(block));
    for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
    kv::GlobalUnlock(block);
    *hitIndices = block;
    return 1;
}

PluginEntry StandInCheck::Entry(const std::wstring& name) {
    PluginEntry entry;
    entry.checkName = name;
    entry.checkNcCodeProc = &StandInCheck::CheckNcCode;
    return entry;
}

int FakeListWindow::GetItemCount() {
    ++calls;
    const int call = itemCountCalls++;
    // The hook gets a zero-based call number and runs before the count is taken, so rows it
    // changes are included.
    if (onGetItemCount) onGetItemCount(call);
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(rows.size());
}

AnalyzeItem* FakeListWindow::GetItemData(int row) {
    ++calls;
    if (onGetItemData) onGetItemData(row);
    AnalyzeItem* item = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (row >= 0 && row < static_cast<int>(rows.size())) item = rows[row];
    }
    // Signalled for an out-of-range row too, where the result is null.
    rowFetched.Set();
    return item;
}

void FakeListWindow::PostRedrawItems(int first, int last) {
    ++calls;
    {
        std::lock_guard<std::mutex> lock(mutex);
        redraws.emplace_back(first, last);
    }
    if (onRedraw) onRedraw();
}

void FakeListWindow::ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) {
    ++calls;
    ++endMessages;
    {
        std::lock_guard<std::mutex> lock(mutex);
        endMessageClosed = closed;
    }
    // Set before endMessageShown, so a test woken by that event finds the message already closed.
    if (closeEndMessageAtOnce) closed->Set();
    endMessageShown.Set();
}

}  // namespace kvtest

namespace kvtest {

namespace {

// Every figure group of a record in field order, for reading and writing alike.
template <typename Item, typename Visit>
void ForEachFigure(Item& item, Visit visit) {
    auto mode = [&](auto& group) { for (size_t i = 0; i < 4; ++i) visit(group[i]); };
    auto speed = [&](auto& group) { for (size_t i = 0; i < 3; ++i) visit(group[i]); };
    mode(item.timeByMode);
    speed(item.timeBySpeed);
    mode(item.lengthByMode);
    speed(item.lengthBySpeed);
    mode(item.minXByMode);
    mode(item.minYByMode);
    mode(item.minZByMode);
    mode(item.maxXByMode);
    mode(item.maxYByMode);
    mode(item.maxZByMode);
    speed(item.minXBySpeed);
    speed(item.minYBySpeed);
    speed(item.minZBySpeed);
    speed(item.maxXBySpeed);
    speed(item.maxYBySpeed);
    speed(item.maxZBySpeed);
}

}  // namespace

std::vector<float> FiguresOf(const AnalyzeItem& item) {
    std::vector<float> figures;
    // Yields 56 values, 32 by mode and 24 by speed; lengthByMode starts at index 7, after 4 + 3
    // times.
    ForEachFigure(item, [&](const float& f) { figures.push_back(f); });
    return figures;
}

void SetAllFigures(AnalyzeItem& item, float value) {
    ForEachFigure(item, [&](float& f) { f = value; });
}

}  // namespace kvtest
