// The file list keeps up with its work: sorting 1001 rows by a column, and the cell texts and
// colours of one screen of rows over every column (each request maps the list column to its table
// entry first, as the view does).
#include <benchmark/benchmark.h>

#include <cfloat>
#include <clocale>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "app/ColumnTable.h"
#include "app/ListCells.h"
#include "app/ListSort.h"

namespace {

constexpr int kRows = 1001;
constexpr int kPlugins = 5;
constexpr int kScreenRows = 40;

std::vector<PluginEntry> Plugins() {
    std::vector<PluginEntry> plugins(kPlugins);
    for (int p = 0; p < kPlugins; ++p) plugins[p].checkName = L"check" + std::to_wstring(p);
    return plugins;
}

// Analysed rows with figures spread over a range, some extents unset and some hits.
std::vector<std::unique_ptr<AnalyzeItem>> MakeRows() {
    std::vector<std::unique_ptr<AnalyzeItem>> rows;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % 100000) / 10.0f;
    };
    for (int i = 0; i < kRows; ++i) {
        auto item = std::make_unique<AnalyzeItem>(L"/data/Folder" + std::to_wstring(i % 17),
                                                  L"part" + std::to_wstring(i) + L".nc", kPlugins);
        item->status = i % 7 ? kStatusAnalyzed : kStatusParseFailed;
        for (int m = 0; m < 4; ++m) {
            item->timeByMode[m] = next();
            item->lengthByMode[m] = next();
            item->minXByMode[m] = (i + m) % 5 ? -next() : FLT_MAX;
            item->maxXByMode[m] = (i + m) % 5 ? next() : -FLT_MAX;
            item->minYByMode[m] = -next();
            item->maxYByMode[m] = next();
            item->minZByMode[m] = -next();
            item->maxZByMode[m] = next();
        }
        for (int c = 0; c < 3; ++c) {
            item->timeBySpeed[c] = next();
            item->lengthBySpeed[c] = next();
            item->minXBySpeed[c] = item->minYBySpeed[c] = item->minZBySpeed[c] = -next();
            item->maxXBySpeed[c] = item->maxYBySpeed[c] = item->maxZBySpeed[c] = next();
        }
        for (int p = 0; p < kPlugins; ++p) item->hits[p].assign((i * (p + 1)) % 4, 7u);
        rows.push_back(std::move(item));
    }
    return rows;
}

// Sorts the 1001 rows by the column of table index state.range(0), from the same unsorted order
// every time, with the record lock held as the view holds it.
void BM_SortRows(benchmark::State& state) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const auto owned = MakeRows();
    std::vector<AnalyzeItem*> unsorted;
    for (const auto& row : owned) unsorted.push_back(row.get());
    const int t = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<AnalyzeItem*> rows = unsorted;
        state.ResumeTiming();
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        kv::MergeSortRows(rows, [t](const AnalyzeItem* a, const AnalyzeItem* b) {
            return kv::CompareItems(a, b, t);
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
// Folder, status, total time, a total extent, a speed-class extent, a plug-in column.
BENCHMARK(BM_SortRows)->Arg(0)->Arg(2)->Arg(3)->Arg(19)->Arg(60)->Arg(67)->Unit(benchmark::kMicrosecond);

// One screen: 40 rows times every column of the table shown (72 columns), text and colours.
void BM_ScreenOfCells(benchmark::State& state) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const auto rows = MakeRows();
    std::vector<ColumnEntry> columns = kv::BuildColumnTable(Plugins());
    for (ColumnEntry& column : columns) column.visible = 1;
    const int shown = static_cast<int>(columns.size());
    for (auto _ : state) {
        size_t chars = 0;
        for (int row = 0; row < kScreenRows; ++row) {
            for (int k = 0; k < shown; ++k) {
                const int t = kv::VisibleToColumnIndex(columns, k);
                chars += kv::TruncateCellText(kv::GetCellText(*rows[row], t, 0), 260).size();
                benchmark::DoNotOptimize(kv::GetCellColours(*rows[row], t));
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kScreenRows * shown);
}
BENCHMARK(BM_ScreenOfCells)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
