/*
 * Gathers the addresses of a view's settings, so an edit through them changes the view itself and
 * no copy has to be written back. The pointers and the rebuild callback refer to the view and must
 * not be used after its destruction.
 */
#include "app/OptionTargets.h"

#include <wx/docview.h>

#include "app/KavrelView.h"

namespace kv {

OptionTargets OptionTargetsOfView(CKavrelView& view) {
    OptionTargets t;
    t.columns = &view.m_columns;
    t.rebuildColumns = [&view] { view.RebuildColumns(); };
    t.extensions = &view.m_extensions;
    t.anyExtNcFile = &view.AnyExtNcFile;
    t.treatSubFolder = &view.TreatSubFolder;
    t.openFileTool = &view.OpenFileTool;
    t.timeFormat = &view.TimeFormat;
    t.machiningStartPoint = &view.MachiningStartPoint;
    t.rapidFeedrate = &view.RapidFeedrate;
    t.leastInputIncrement = &view.LeastInputIncrement;
    t.speedBound = view.SpeedBound;
    t.pluginEntries = &view.m_pluginEntries;
    return t;
}

OptionTargets OptionTargetsOfActiveView() {
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    // wxDynamicCast gives null for a null view or one of another class; both end in empty targets.
    CKavrelView* view = manager ? wxDynamicCast(manager->GetCurrentView(), CKavrelView) : nullptr;
    return view ? OptionTargetsOfView(*view) : OptionTargets();
}

}  // namespace kv
