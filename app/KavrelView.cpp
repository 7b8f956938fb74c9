// The list view: creation, the event table, the first update, the end of the view, the rows and the
// list window that the analysis worker sees.
#include "app/KavrelView.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "app/AppEvents.h"
#include "app/KavrelListModel.h"
#include "app/ModalSeam.h"
#include "platform/FileSystem.h"
#include "resources/resource.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKavrelView, wxView);

namespace {

// The view's two timers, told apart by their identifiers.
enum { kHeaderPressTimerId = 1, kRunWatchTimerId = 2 };

}  // namespace

// The list's notifications reach the view through the frame, which hands every event to the
// active view first.
wxBEGIN_EVENT_TABLE(CKavrelView, wxView)
    EVT_COMMAND(wxID_ANY, kvEVT_ADDCOMMANDLINEPATHS, CKavrelView::OnAddCommandLinePaths)
    EVT_MENU(ID_FILE_SELECT, CKavrelView::OnFileSelect)
    EVT_MENU(ID_FOLDER_SELECT, CKavrelView::OnFolderSelect)
    EVT_MENU(ID_CSV_EXPORT, CKavrelView::OnCsvExport)
    EVT_MENU(ID_ANALYZE_START, CKavrelView::OnAnalyzeStart)
    EVT_UPDATE_UI(ID_ANALYZE_START, CKavrelView::OnUpdateAnalyzeStart)
    EVT_MENU(ID_ANALYZE_PAUSE, CKavrelView::OnAnalyzePause)
    EVT_UPDATE_UI(ID_ANALYZE_PAUSE, CKavrelView::OnUpdateAnalyzePause)
    EVT_MENU(ID_DELETE_SELECTED, CKavrelView::OnDeleteSelected)
    EVT_MENU(ID_RESET_SELECTED, CKavrelView::OnResetSelected)
    EVT_MENU(ID_DELETE_ALL, CKavrelView::OnDeleteAll)
    EVT_MENU(ID_RESET_ALL, CKavrelView::OnResetAll)
    EVT_MENU(ID_OPTIONS, CKavrelView::OnOptions)
    EVT_DATAVIEW_COLUMN_HEADER_CLICK(wxID_ANY, CKavrelView::OnColumnClick)
    EVT_DATAVIEW_ITEM_CONTEXT_MENU(wxID_ANY, CKavrelView::OnContextMenu)
    EVT_DATAVIEW_ITEM_ACTIVATED(wxID_ANY, CKavrelView::OnItemActivated)
    EVT_MENU(ID_OPEN_FILE, CKavrelView::OnOpenFile)
    EVT_MENU(ID_CHECK_DETAIL, CKavrelView::OnCheckDetail)
    EVT_MENU(ID_CONTEXT_DELETE, CKavrelView::OnContextDelete)
    EVT_MENU(ID_CONTEXT_RESET, CKavrelView::OnContextReset)
    EVT_TIMER(kHeaderPressTimerId, CKavrelView::OnHeaderPressTimer)
    EVT_TIMER(kRunWatchTimerId, CKavrelView::OnRunWatchTimer)
wxEND_EVENT_TABLE()

CKavrelView::CKavrelView()
    : m_sortColumn(-1),
      m_sortDirection(0),
      m_maxItemCount(1000),
      m_pWorker(nullptr),
      TreatSubFolder(1),
      MachiningStartPoint{0.0f, 0.0f, 200.0f},
      RapidFeedrate(16000.0f),
      LeastInputIncrement(0.001f),
      SpeedBound{100.0f, 10000.0f},
      TimeFormat(0),
      AnyExtNcFile(0) {
    m_extensions.push_back(L".nc");
    m_extensions.push_back(L".ncd");
    m_headerPressTimer.SetOwner(this, kHeaderPressTimerId);
    m_runWatchTimer.SetOwner(this, kRunWatchTimerId);
}

CKavrelView::~CKavrelView() {
    // A view that was never closed (a test, or a failed start) still owns what OnDestroy frees.
    OnDestroy();
    if (m_model) {
        m_model->Detach();
        m_model->DecRef();
        m_model = nullptr;
    }
}

bool CKavrelView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    wxFrame* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame);
    if (!frame) return false;
    SetFrame(frame);

    // Grid lines, multiple selection; the header sorts through our own handler only.
    m_list = new wxDataViewCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxDV_MULTIPLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES);
    m_model = new CKavrelListModel(this);
    m_list->AssociateModel(m_model);
    // Key events do not travel up to the frame, so the list hands them to the view itself.
    m_list->Bind(wxEVT_KEY_DOWN, &CKavrelView::OnListKeyDown, this);
    if (frame->GetSizer()) frame->GetSizer()->Add(m_list, 1, wxEXPAND);
    frame->Layout();

    Activate(true);
    OnInitialUpdate();
    return true;
}

void CKavrelView::OnDraw(wxDC*) {}

bool CKavrelView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    OnDestroy();
    Activate(false);
    return true;
}

void CKavrelView::OnListKeyDown(wxKeyEvent& event) { OnKeyDown(event); }

void CKavrelView::OnInitialUpdate() {
    // The program's folder, with its trailing separator.
    const kv::PathParts parts = kv::SplitPath(kv::GetModulePath());
    InitialDir = parts.drive + parts.dir;

    if (s_pluginFolder.empty()) LoadPlugins(m_pluginEntries);
    else LoadPluginsFrom(s_pluginFolder, m_pluginEntries);

    std::vector<ColumnEntry> fixedAndPlugins = kv::BuildColumnTable(m_pluginEntries);
    m_columns.insert(m_columns.end(), fixedAndPlugins.begin(), fixedAndPlugins.end());

    LoadSaveSettings(false);
    m_initialized = true;
    RebuildColumns();
}

void CKavrelView::OnDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_headerPressTimer.Stop();
    // Written while the plug-ins and their reference values are still there.
    if (m_initialized) LoadSaveSettings(true);
    // The worker goes before the records that it writes and the plug-in code that it calls.
    DeleteWorker();
    DeleteAllItemData();
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        m_rows.clear();
    }
    if (m_model) {
        m_model->Reset(0);
        m_model->Detach();
    }
    FreePlugins(m_pluginEntries);
}

void CKavrelView::DeleteAllItemData() {
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    for (AnalyzeItem*& item : m_rows) {
        delete item;
        item = nullptr;
    }
}

// --- Rows ---------------------------------------------------------------------------------------

int CKavrelView::GetRowCount() const {
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    return static_cast<int>(m_rows.size());
}

AnalyzeItem* CKavrelView::GetRowItem(int row) const {
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    return m_rows[static_cast<size_t>(row)];
}

int CKavrelView::AppendRow(AnalyzeItem* item) {
    if (!item || m_destroyed) return -1;
    int index;
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        try {
            m_rows.push_back(item);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        index = static_cast<int>(m_rows.size()) - 1;
    }
    if (m_model) m_model->RowAppended();
    return index;
}

void CKavrelView::DeleteRow(int row) {
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
        m_rows.erase(m_rows.begin() + row);
    }
    if (m_model) m_model->RowDeleted(static_cast<unsigned>(row));
}

void CKavrelView::DeleteAllRows() {
    {
        std::lock_guard<std::mutex> lock(m_rowsMutex);
        m_rows.clear();
    }
    if (m_model) m_model->Reset(0);
}

std::vector<int> CKavrelView::GetSelectedRows() const {
    std::vector<int> rows;
    if (!m_list || !m_model) return rows;
    wxDataViewItemArray items;
    m_list->GetSelections(items);
    rows.reserve(items.size());
    for (const wxDataViewItem& item : items) rows.push_back(static_cast<int>(m_model->GetRow(item)));
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CKavrelView::GetFirstSelectedRow() const {
    const std::vector<int> rows = GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

int CKavrelView::GetFocusedRow() const {
    if (!m_list || !m_model) return -1;
    const wxDataViewItem item = m_list->GetCurrentItem();
    if (!item.IsOk()) return -1;
    const unsigned row = m_model->GetRow(item);
    return row < static_cast<unsigned>(GetRowCount()) ? static_cast<int>(row) : -1;
}

void CKavrelView::SelectRow(int row) {
    if (!m_list || !m_model || row < 0 || row >= GetRowCount()) return;
    m_list->Select(m_model->GetItem(static_cast<unsigned>(row)));
}

void CKavrelView::RefreshRows() { RefreshRows(0, GetRowCount() - 1); }

void CKavrelView::RefreshRows(int first, int last) {
    // The control draws a row again only when the model reports it changed; repainting the window
    // alone shows what it drew before.
    first = std::max(first, 0);
    last = std::min(last, GetRowCount() - 1);
    if (!m_model || first > last) return;
    m_model->RowsChanged(static_cast<unsigned>(first), static_cast<unsigned>(last));
}

void CKavrelView::SetRedraw(bool redraw) {
    if (!m_list) return;
    if (redraw) {
        if (m_list->IsFrozen()) m_list->Thaw();
    } else {
        m_list->Freeze();
    }
}

int CKavrelView::GetListColumnCount() const {
    return m_list ? static_cast<int>(m_list->GetColumnCount()) : 0;
}

std::wstring CKavrelView::GetListColumnTitle(int column) const {
    if (column < 0 || column >= GetListColumnCount()) return std::wstring();
    // The columns are appended in table order and keep their model column as their number, so a
    // column dragged elsewhere in the header still answers for its own number.
    for (unsigned i = 0; i < m_list->GetColumnCount(); ++i) {
        wxDataViewColumn* listColumn = m_list->GetColumn(i);
        if (listColumn && static_cast<int>(listColumn->GetModelColumn()) == column) {
            return listColumn->GetTitle().ToStdWstring();
        }
    }
    return std::wstring();
}

// --- The list window of the worker (worker thread) ----------------------------------------------

int CKavrelView::GetItemCount() {
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    return static_cast<int>(m_rows.size());
}

AnalyzeItem* CKavrelView::GetItemData(int row) {
    std::lock_guard<std::mutex> lock(m_rowsMutex);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    return m_rows[static_cast<size_t>(row)];
}

void CKavrelView::PostRedrawItems(int first, int last) {
    {
        // A request that arrives while one waits only widens the waiting one's rows.
        std::lock_guard<std::mutex> lock(m_redrawMutex);
        if (m_redrawPending) {
            m_redrawFirst = std::min(m_redrawFirst, first);
            m_redrawLast = std::max(m_redrawLast, last);
            return;
        }
        m_redrawPending = true;
        m_redrawFirst = first;
        m_redrawLast = last;
    }
    CallAfter([this] {
        int rowsFirst, rowsLast;
        {
            std::lock_guard<std::mutex> lock(m_redrawMutex);
            m_redrawPending = false;
            rowsFirst = m_redrawFirst;
            rowsLast = m_redrawLast;
        }
        if (!m_destroyed) RefreshRows(rowsFirst, rowsLast);
    });
}

void CKavrelView::ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) {
    const unsigned generation = m_workerGeneration.load();
    CallAfter([this, closed, generation] {
        // A worker that was stopped or replaced meanwhile gets no message.
        if (!m_destroyed && generation == m_workerGeneration.load() && IsAnalysisRunning()) {
            kv::ShowMessage(GetFrame(), kEndMessageText);
        }
        closed->Set();
    });
}
