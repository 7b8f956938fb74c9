// Starting and pausing the analysis, and the enabled states of the two commands.
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include "app/KavrelView.h"

namespace {

// How often a running analysis is looked at for its end, in milliseconds.
constexpr int kRunWatchMs = 50;

}  // namespace

bool CKavrelView::IsAnalysisRunning() const {
    return m_pWorker && m_pWorker->thread && m_pWorker->thread->IsCreated() &&
           m_pWorker->thread->GetExitCode() == kv::STILL_ACTIVE;
}

void CKavrelView::DeleteWorker() {
    m_runWatchTimer.Stop();
    if (!m_pWorker) return;
    // An end message that this worker asked for and that has not been shown yet is dropped.
    ++m_workerGeneration;
    delete m_pWorker;
    m_pWorker = nullptr;
}

void CKavrelView::StartAnalysis() {
    DeleteWorker();
    AnalysisParams params;
    params.listWindow = this;
    params.machiningStartPoint = MachiningStartPoint;
    params.rapidFeedrate = RapidFeedrate;
    params.leastInputIncrement = LeastInputIncrement;
    params.speedBound[0] = SpeedBound[0];
    params.speedBound[1] = SpeedBound[1];
    params.pluginEntries = m_pluginEntries;
    m_pWorker = new CThreadControlAnalyzeAllItem(params);
    ++m_workerGeneration;
    m_pWorker->Start();
    UpdateAnalysisTools();
    // The toolkit updates the buttons when it has events to handle; the end of a run is none, so
    // the view looks for it itself.
    m_runWatchTimer.Start(kRunWatchMs);
}

void CKavrelView::OnRunWatchTimer(wxTimerEvent&) {
    if (IsAnalysisRunning()) return;
    m_runWatchTimer.Stop();
    UpdateAnalysisTools();
}

void CKavrelView::UpdateAnalysisTools() {
    wxFrame* frame = wxDynamicCast(GetFrame(), wxFrame);
    if (frame && frame->GetToolBar()) frame->GetToolBar()->UpdateWindowUI();
}

void CKavrelView::OnAnalyzeStart(wxCommandEvent&) { StartAnalysis(); }

void CKavrelView::OnAnalyzePause(wxCommandEvent&) {
    DeleteWorker();
    UpdateAnalysisTools();
}

void CKavrelView::OnUpdateAnalyzeStart(wxUpdateUIEvent& event) {
    event.Enable(!IsAnalysisRunning());
}

void CKavrelView::OnUpdateAnalyzePause(wxUpdateUIEvent& event) {
    event.Enable(IsAnalysisRunning());
}
