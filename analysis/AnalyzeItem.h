// The result record of one row of the file list, with the status texts that a row can show.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "model/NcMetrics.h"

// Status texts of a row. The worker compares them character by character.
inline constexpr const wchar_t* kStatusWaiting = L"解析待ち";
inline constexpr const wchar_t* kStatusAnalyzed = L"解析済み";
inline constexpr const wchar_t* kStatusParseFailed = L"解析失敗";
inline constexpr const wchar_t* kStatusBinaryFile = L"バイナリファイル";
inline constexpr const wchar_t* kStatusFileMissing = L"ファイルなし";
inline constexpr const wchar_t* kStatusError = L"エラー";

// The lock that guards the strings and hit lists of every record (status, detail, hits) against a
// replacement overlapping a read. The analysis worker holds it while it writes a record's results;
// the user-interface thread holds it while it reads status, detail or hits of a record that a
// running worker may write. The figures are plain floats: the worker writes them under the same
// lock, and reading them needs no lock. Never hold it while stopping a worker.
std::mutex& AnalyzeItemMutex();

// One row of the list: the file, its status and what its analysis measured and found. A new or
// reset record is waiting and holds 0 in every figure; the extents hold +/-FLT_MAX only where an
// analysis found no block.
struct AnalyzeItem {
    // A waiting record for the file folder/fileName with pluginCount empty hit lists.
    AnalyzeItem(const std::wstring& folder, const std::wstring& fileName, int pluginCount);

    // Back to waiting: every figure 0, every hit list empty, detail empty; folder, file name and
    // the number of hit lists stay.
    void Reset();

    std::wstring folder;    // without a trailing separator
    std::wstring fileName;  // with its extension
    std::wstring status;

    ModeValues timeByMode;
    SpeedClassValues timeBySpeed;
    ModeValues lengthByMode;
    SpeedClassValues lengthBySpeed;
    ModeValues minXByMode;
    ModeValues minYByMode;
    ModeValues minZByMode;
    ModeValues maxXByMode;
    ModeValues maxYByMode;
    ModeValues maxZByMode;
    SpeedClassValues minXBySpeed;
    SpeedClassValues minYBySpeed;
    SpeedClassValues minZBySpeed;
    SpeedClassValues maxXBySpeed;
    SpeedClassValues maxYBySpeed;
    SpeedClassValues maxZBySpeed;

    // hits[i]: the block indices that plug-in i flagged, in the order it returned them.
    std::vector<std::vector<uint32_t>> hits;
    // The check detail text in UTF-8 (kv::Utf8ToWide gives the wide text to show): about one
    // byte per character of a text that is mostly ASCII, where the detail of a program with
    // millions of flagged blocks would otherwise cost four.
    std::string detail;
};
