// The analysis of one file: existence, binary test, reading, figures, checks and detail text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "analysis/ThreadControl.h"
#include "model/KvNcCode.h"
#include "model/NcReader.h"

// Analyses the file folder/fileName of item with the settings and plug-ins of params and writes the
// outcome into item (status last). 0: stopped (ContinueCallback answered stop while the file was
// tested, read, measured, checked or its detail written), item untouched; -1: the reader failed or
// memory ran out anywhere in the analysis (status "解析失敗", nothing else written, all that the
// analysis held released); 1: every other outcome (missing, cannot be opened, binary, analysed).
// With the worker's link, item is read and written only while the worker has not been given up;
// once it has, nothing more is read or written and the answer is 0.
int AnalyzeFile(const AnalysisParams& params, AnalyzeItem* item, WorkerLink* link = nullptr);

// A new NUL-terminated copy of text in the ANSI code page (UTF-8), allocated with malloc, which the
// caller frees; a null text gives an empty string. Null only when memory is lacking.
char* WideToAnsi(const wchar_t* text);

// True when the bytes of the file open as fd, read from its start as 16-bit little-endian units,
// hold a unit of value 0 to 8; a last odd byte is no unit and takes no part. False when the file
// cannot be read. The bytes are read by position: fd's own position does not move.
// With stopped, ContinueCallback is asked before every read of 64 KiB; when it answers stop the
// test ends there with false and *stopped is set.
bool IsBinaryFile(int fd, bool* stopped = nullptr);

// Appends the detail section of one plug-in with hits to detail, in UTF-8: the header "--name--"
// (with " | 基準値名 : name = value" before the closing hyphens when the check has a reference
// value), then one line "NNNNN | text" per hit. An index outside the program gets an empty text.
// cuts are the reader's marks of the blocks whose texts lie at a cut line (ParseNcFile).
// ContinueCallback is asked before every few thousand lines: false when it answered stop, and the
// section then ends part way.
bool AppendDetailSection(std::string& detail, const PluginEntry& entry,
                         const std::vector<uint32_t>& hits, const CKvNcCodePtrArray& program,
                         const std::vector<NcTextCut>& cuts = {});
