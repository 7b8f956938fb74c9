// Reading and measuring a program of 1,000,000 lines against a bare fgets loop over the same file,
// and the memory that each block costs beyond its text.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "model/KvNcCode.h"
#include "model/NcMetrics.h"
#include "model/NcProgram.h"
#include "model/NcReader.h"
#include "platform/Heap.h"

namespace {

constexpr int kLines = 1000000;
const float kBounds[2] = {100, 10000};

std::string BenchFilePath() { return std::string(KV_BUILD_DIR) + "/bench/model_read_1M.nc"; }

// A coordinate with or without a decimal point.
std::string Number(std::mt19937& random) {
    std::uniform_int_distribution<int> value(-99999, 99999);
    const int v = value(random);
    char text[32];
    if (random() % 4 == 0) {
        std::snprintf(text, sizeof text, "%d", v);
    } else {
        std::snprintf(text, sizeof text, "%.3f", v / 1000.0);
    }
    return text;
}

// About 30 bytes per line: rapid and feed moves, arcs with I, J, K in the three planes, F and N
// words and comments.
void WriteBenchFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::mt19937 random(2024);
    static const char* const planes[] = {"G17", "G18", "G19"};
    static const char* const arcWords[3][2] = {{"I", "J"}, {"K", "I"}, {"J", "K"}};
    static const char* const endWords[3][2] = {{"X", "Y"}, {"Z", "X"}, {"Y", "Z"}};
    int plane = 0;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        if (i % 10 == 0) line += "N" + std::to_string(i) + " ";
        switch (random() % 16) {
        case 0:
            line += "(CONTOUR PASS " + std::to_string(i % 97) + ")";
            break;
        case 1:
            plane = static_cast<int>(random() % 3);
            line += std::string(planes[plane]) + " G00 X" + Number(random) + " Y" + Number(random);
            break;
        case 2: case 3: case 4: case 5: case 6: case 7:
            line += "G01 X" + Number(random) + " Y" + Number(random);
            if (random() % 3 == 0) line += " Z" + Number(random);
            if (random() % 5 == 0) line += " F" + std::to_string(50 + random() % 5000);
            break;
        case 8: case 9: case 10: case 11: case 12: case 13: {
            const char* g = random() % 2 ? "G02" : "G03";
            line += std::string(g) + " " + endWords[plane][0] + Number(random) + " " +
                    endWords[plane][1] + Number(random) + " " + arcWords[plane][0] +
                    Number(random) + " " + arcWords[plane][1] + Number(random);
            break;
        }
        case 14:
            line += "M08";
            break;
        default:
            line += "X" + Number(random) + " F" + std::to_string(100 + random() % 900) + ".";
            break;
        }
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fclose(file);
}

void BM_BareFgets(benchmark::State& state) {
    const std::string path = BenchFilePath();
    long long lines = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        char buffer[260];
        long long n = 0;
        while (std::fgets(buffer, sizeof buffer, file)) ++n;
        std::fclose(file);
        benchmark::DoNotOptimize(n);
        lines += n;
    }
    state.SetItemsProcessed(lines);
}

// The measurement that the analysis makes: all six figures in one pass.
void MeasureFused(const CKvNcCodePtrArray& program) {
    ProgramMeasures measures;
    MeasureProgram(program, kBounds, &measures);
    benchmark::DoNotOptimize(measures);
}

// The six operations one after another, for comparison.
void MeasureSix(const CKvNcCodePtrArray& program) {
    ModeValues m[8];
    SpeedClassValues s[8];
    m[0] = GetTimeByMode(program);
    s[0] = GetTimeBySpeed(program, kBounds);
    m[1] = GetLengthByMode(program);
    s[1] = GetLengthBySpeed(program, kBounds);
    GetRangeByMode(program, m[2], m[3], m[4], m[5], m[6], m[7]);
    GetRangeBySpeed(program, kBounds, s[2], s[3], s[4], s[5], s[6], s[7]);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(s);
}

void ParseAndMeasure(benchmark::State& state, void (*measure)(const CKvNcCodePtrArray&)) {
    const std::string path = BenchFilePath();
    long long lines = 0;
    for (auto _ : state) {
        auto program = std::make_unique<CKvNcCodePtrArray>();
        SetArcTolerance(*program, 0.0f);
        if (ParseNcFile(path.c_str(), program.get()) != 1) {
            state.SkipWithError("the benchmark file could not be read");
            return;
        }
        measure(*program);
        lines += static_cast<long long>(program->size());
        // Releasing the blocks is not part of reading and measuring.
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(lines);
}

void BM_ParseAndMeasure(benchmark::State& state) { ParseAndMeasure(state, MeasureFused); }
void BM_ParseAndMeasureSix(benchmark::State& state) { ParseAndMeasure(state, MeasureSix); }

// The one-pass measurement alone, on a program read once: for working on the measurement.
void BM_MeasureOnly(benchmark::State& state) {
    CKvNcCodePtrArray program;
    SetArcTolerance(program, 0.0f);
    if (ParseNcFile(BenchFilePath().c_str(), &program) != 1) {
        state.SkipWithError("the benchmark file could not be read");
        return;
    }
    for (auto _ : state) MeasureFused(program);
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(program.size()));
}

// Five repetitions each, compared by their medians: on a shared machine a single run of either
// can be slowed by other work.
BENCHMARK(BM_BareFgets)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_ParseAndMeasure)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_ParseAndMeasureSix)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_MeasureOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the median time per iteration of each benchmark (the time of its one run when it is not
// repeated) for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") seconds[name] = run.GetAdjustedRealTime() / 1e3;
            } else if (run.repetitions <= 1 && run.iterations > 0) {
                seconds[name] = run.real_accumulated_time / run.iterations;
            }
        }
    }
    std::map<std::string, double> seconds;
};

// The first read and measure in this process, on a heap that has not held a program yet, and the
// release of its blocks: the benchmark above reports the steady state of reading file after file.
void ReportFirstRead() {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    auto program = std::make_unique<CKvNcCodePtrArray>();
    SetArcTolerance(*program, 0.0f);
    if (ParseNcFile(BenchFilePath().c_str(), program.get()) != 1) return;
    MeasureFused(*program);
    const auto t1 = Clock::now();
    program.reset();
    const auto t2 = Clock::now();
    std::printf("first read and measure in this process: %.1f ms, then releasing it: %.1f ms\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count());
}

// Heap bytes that reading the file adds, per block, less the bytes of the texts themselves.
void ReportMemoryPerBlock() {
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    size_t textBytes = 0, arcs = 0, lines = 0;
    double perBlock = 0;
    size_t blocks = 0;
    {
        CKvNcCodePtrArray program;
        SetArcTolerance(program, 0.0f);
        if (ParseNcFile(BenchFilePath().c_str(), &program) != 1) return;
        const size_t after = mallinfo2().uordblks;
        for (const CKvNcCode* block : program) {
            textBytes += std::strlen(block->text) + 1;
            arcs += block->GetType() == NCTYPE_ARC;
            lines += block->GetType() == NCTYPE_LINE;
        }
        blocks = program.size();
        perBlock = static_cast<double>(after - before - textBytes) / blocks;
    }
    std::printf("blocks: %zu (%zu lines, %zu arcs, %zu plain), text bytes: %zu\n", blocks, lines,
                arcs, blocks - lines - arcs, textBytes);
    std::printf("heap per block beyond its text: %.1f bytes (block objects %zu/%zu/%zu bytes, "
                "one pointer %zu, a word in front of each block, rounding to 8 bytes)\n",
                perBlock, sizeof(CKvNcCode), sizeof(CKvNcCodeLine), sizeof(CKvNcCodeArc),
                sizeof(CKvNcCode*));
}

}  // namespace

int main(int argc, char** argv) {
    // The heap settings that the program makes at start-up.
    kv::KeepHeapBetweenFiles();
    WriteBenchFile(BenchFilePath());
    {
        std::FILE* file = std::fopen(BenchFilePath().c_str(), "rb");
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", BenchFilePath().c_str());
            return 1;
        }
        std::fseek(file, 0, SEEK_END);
        std::printf("benchmark file: %s, %d lines, %.1f MB\n", BenchFilePath().c_str(), kLines,
                    std::ftell(file) / 1e6);
        std::fclose(file);
    }
    ReportFirstRead();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.seconds["BM_BareFgets"];
    const double read = reporter.seconds["BM_ParseAndMeasure"];
    const double six = reporter.seconds["BM_ParseAndMeasureSix"];
    if (bare > 0 && read > 0) {
        std::printf("medians of five repetitions:\n");
        std::printf("bare fgets loop:      %.2f million lines/s\n", kLines / bare / 1e6);
        std::printf("read and measure:     %.2f million lines/s\n", kLines / read / 1e6);
        std::printf("ratio read / bare:    %.2f (target: at most 6)\n", read / bare);
    }
    if (bare > 0 && six > 0)
        std::printf("with the six separate measurements (for information): ratio %.2f\n",
                    six / bare);
    ReportMemoryPerBlock();
    benchmark::Shutdown();
    return 0;
}
