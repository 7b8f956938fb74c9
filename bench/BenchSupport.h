// What the analysis benchmarks share: a program whose every block is flagged, and a list of rows
// that the worker reads in place of the view.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "analysis/ThreadControl.h"
#include "platform/Event.h"

namespace kvbench {

// Writes a program of lines lines whose every block after the first is flagged: a feed given by a
// macro variable reads 0, and the check of small feed rates flags every move after it. comment
// follows every move.
inline void WriteFlaggedProgram(const std::filesystem::path& path, long lines,
                                const std::string& comment = std::string()) {
    std::ofstream out(path, std::ios::binary);
    out << "G01 Z-1. F#101\n";
    for (long i = 1; i < lines; ++i)
        out << ((i & 1) ? "X1.234 Y5.678 Z-1.005" : "X2.468 Y6.912 Z-1.005") << comment << "\n";
}

// The rows given, as the worker sees the list; the end message closes at once. onFetch, when set,
// is told of every row that the worker fetches.
class Rows : public IAnalysisListWindow {
public:
    explicit Rows(std::vector<AnalyzeItem*> rows) : m_rows(std::move(rows)) {}
    int GetItemCount() override { return static_cast<int>(m_rows.size()); }
    AnalyzeItem* GetItemData(int row) override {
        if (onFetch) onFetch(row);
        return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row] : nullptr;
    }
    void PostRedrawItems(int, int) override {}
    void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) override { closed->Set(); }

    std::function<void(int)> onFetch;

private:
    std::vector<AnalyzeItem*> m_rows;
};

}  // namespace kvbench
