// The settings that the options dialog edits, reached in place: pointers to the list view's
// members of the same names. The dialog and its pages read them when they open and write them on
// OK; a test points them at settings of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/PluginHost.h"
#include "app/ColumnTable.h"
#include "model/KvNcCode.h"

class CKavrelView;

namespace kv {

struct OptionTargets {
    // Page "表示列": the column table and the view's rebuild of its list columns.
    std::vector<ColumnEntry>* columns = nullptr;
    std::function<void()> rebuildColumns;
    // Page "一般".
    std::vector<std::wstring>* extensions = nullptr;
    int* anyExtNcFile = nullptr;
    int* treatSubFolder = nullptr;
    std::wstring* openFileTool = nullptr;
    int* timeFormat = nullptr;
    // Page "ＮＣコード設定".
    NcPoint* machiningStartPoint = nullptr;
    float* rapidFeedrate = nullptr;
    float* leastInputIncrement = nullptr;
    float* speedBound = nullptr;  // two elements: [0] lower, [1] upper
    // Page "ＮＣコードチェック".
    std::vector<PluginEntry>* pluginEntries = nullptr;
};

// The settings members of view.
OptionTargets OptionTargetsOfView(CKavrelView& view);
// The settings of the list view that is active in the application's main frame; every pointer
// is null when there is none.
OptionTargets OptionTargetsOfActiveView();

}  // namespace kv
