#include "analysis/AnalyzeItem.h"

std::mutex& AnalyzeItemMutex() {
    static std::mutex mutex;
    return mutex;
}

AnalyzeItem::AnalyzeItem(const std::wstring& folder, const std::wstring& fileName, int pluginCount)
    : folder(folder),
      fileName(fileName),
      status(kStatusWaiting),
      timeByMode(),
      timeBySpeed(),
      lengthByMode(),
      lengthBySpeed(),
      minXByMode(),
      minYByMode(),
      minZByMode(),
      maxXByMode(),
      maxYByMode(),
      maxZByMode(),
      minXBySpeed(),
      minYBySpeed(),
      minZBySpeed(),
      maxXBySpeed(),
      maxYBySpeed(),
      maxZBySpeed(),
      hits(pluginCount > 0 ? static_cast<size_t>(pluginCount) : 0) {}

void AnalyzeItem::Reset() {
    // The fresh record is built before the assignment, so it may read this record's own fields.
    *this = AnalyzeItem(folder, fileName, static_cast<int>(hits.size()));
}
