// The file list view of the single-document template: one row per NC file, shown in a
// wxDataViewCtrl over a virtual list model. The view holds the user's settings, the column table,
// the accepted extensions, the bound check plug-ins, the rows' result records and the analysis
// worker. The options pages read and write the settings members in place.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "analysis/AnalyzeItem.h"
#include "analysis/PluginHost.h"
#include "analysis/ThreadControl.h"
#include "app/ColumnTable.h"
#include "model/KvNcCode.h"

class wxDataViewCtrl;
class wxDataViewEvent;
class wxDataViewItemAttr;
class wxKeyEvent;
class wxTimerEvent;
class wxUpdateUIEvent;
class CKavrelListModel;

class CKavrelView : public wxView, public IAnalysisListWindow {
public:
    CKavrelView();
    ~CKavrelView() override;

    // --- wxView ---------------------------------------------------------------------------------
    // Creates the list inside the frame and runs the first update.
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    // Runs OnDestroy once the view is closing.
    bool OnClose(bool deleteWindow) override;

    // --- Start-up, settings and the end of the view (KavrelView.cpp, KavrelViewSettings.cpp) -----
    // Initial folder, plug-ins, column table, settings, list columns.
    void OnInitialUpdate();
    // Reads (save false) or writes (save true) every setting of the settings file of the program.
    void LoadSaveSettings(bool save);
    // The same on a settings file given by path.
    void LoadSaveSettingsFile(const std::wstring& iniPath, bool save);
    // Saves the settings, deletes the worker, the rows' records and unloads the plug-ins. Runs once.
    void OnDestroy();
    // Tests: the settings file and plug-in folder of the views created from now on (empty: the
    // program's own).
    static void SetStartupPaths(const std::wstring& settingsFile, const std::wstring& pluginFolder);
    // Deletes every row's record; the rows stay (with no record) until the caller removes them.
    void DeleteAllItemData();

    // --- Columns (KavrelViewColumns.cpp) ---------------------------------------------------------
    // Replaces the list columns by one column per shown entry of m_columns, in table order.
    void RebuildColumns();
    // Table index of the entry shown at list column visibleIndex, or -1.
    int VisibleToColumnIndex(int visibleIndex) const;

    // --- Cells, sorting and colours (KavrelViewCells.cpp, KavrelViewSort.cpp) -------------------
    // The text of the cell at row, list column subItem, as a buffer of bufferChars characters
    // receives it (at most bufferChars - 1 characters).
    std::wstring OnGetDispInfo(unsigned int row, int subItem, size_t bufferChars = 260) const;
    // Colours of the cell at row, list column subItem; always true.
    bool OnCustomDraw(unsigned int row, int subItem, wxDataViewItemAttr& attr) const;
    // A press on a column header; the rows are sorted once by that column when the button comes
    // up again without having dragged the header.
    void OnColumnClick(wxDataViewEvent& event);
    // What a header click on list column subItem does: toggles or resets the direction and sorts.
    void SortByListColumn(int subItem);

    // --- Analysis (KavrelViewAnalysis.cpp) -------------------------------------------------------
    // True while the worker's thread exists and has not ended.
    bool IsAnalysisRunning() const;
    // Replaces any worker by a new one built from the current settings and starts it.
    void StartAnalysis();
    // Deletes the worker, running or not (this stops its thread).
    void DeleteWorker();
    // For a change of rows: while it lives no worker runs. A running analysis is stopped when it is
    // made and started again, over the rows as they are then, when it goes.
    class AnalysisPause {
    public:
        explicit AnalysisPause(CKavrelView& view)
            : m_view(view), m_wasRunning(view.IsAnalysisRunning()) {
            if (m_wasRunning) m_view.DeleteWorker();
        }
        ~AnalysisPause() {
            if (m_wasRunning) m_view.StartAnalysis();
        }
        AnalysisPause(const AnalysisPause&) = delete;
        AnalysisPause& operator=(const AnalysisPause&) = delete;

    private:
        CKavrelView& m_view;
        bool m_wasRunning;
    };
    void OnAnalyzeStart(wxCommandEvent& event);
    void OnAnalyzePause(wxCommandEvent& event);
    void OnUpdateAnalyzeStart(wxUpdateUIEvent& event);
    void OnUpdateAnalyzePause(wxUpdateUIEvent& event);

    // --- IAnalysisListWindow: called on the worker thread ----------------------------------------
    int GetItemCount() override;
    AnalyzeItem* GetItemData(int row) override;
    void PostRedrawItems(int first, int last) override;
    void ShowEndMessage(std::shared_ptr<kv::ManualResetEvent> closed) override;

    // --- Rows, for the commands (user-interface thread) ------------------------------------------
    wxDataViewCtrl* GetListCtrl() const { return m_list; }
    // The number of rows and the record of one row (null for a row that does not exist).
    int GetRowCount() const;
    AnalyzeItem* GetRowItem(int row) const;
    // Appends a row for item (which the view then owns); returns its index, or -1 when the row
    // cannot be added (the item is then not taken).
    int AppendRow(AnalyzeItem* item);
    // Removes one row, or all rows; the records are not deleted.
    void DeleteRow(int row);
    void DeleteAllRows();
    // Selected rows in index order; the first (lowest) selected row or -1; the row with the focus
    // or -1; selects one row more.
    std::vector<int> GetSelectedRows() const;
    int GetFirstSelectedRow() const;
    int GetFocusedRow() const;
    void SelectRow(int row);
    // Redraws every row from its record; or rows first to last (clipped to the rows there are).
    void RefreshRows();
    void RefreshRows(int first, int last);
    // Stops and restarts the list's drawing around a batch of changes.
    void SetRedraw(bool redraw);
    // The list's columns in insertion order: their number and titles.
    int GetListColumnCount() const;
    std::wstring GetListColumnTitle(int column) const;

    // --- Adding files and folders (KavrelViewFiles.cpp) ------------------------------------------
    int AddPath(const std::wstring& path, int nested);
    int InsertFileItem(const std::wstring& path);
    void OnFileSelect(wxCommandEvent& event);
    void OnFolderSelect(wxCommandEvent& event);
    void OnAddCommandLinePaths(wxCommandEvent& event);
    // Adds the files and folders dropped on the main frame.
    void AddDroppedPaths(const wxArrayString& paths);

    // --- Row commands (KavrelViewRows.cpp) -------------------------------------------------------
    void ResetAllItems();
    void OnDeleteSelected(wxCommandEvent& event);
    void OnResetSelected(wxCommandEvent& event);
    void OnDeleteAll(wxCommandEvent& event);
    void OnResetAll(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void OnCheckDetail(wxCommandEvent& event);
    void OnContextDelete(wxCommandEvent& event);
    void OnContextReset(wxCommandEvent& event);
    // Right click on the list: the row menu.
    void OnContextMenu(wxDataViewEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // --- CSV export (KavrelViewCsv.cpp) ----------------------------------------------------------
    void OnCsvExport(wxCommandEvent& event);
    // Writes the list as shown; 1 written, 0 when the file cannot be opened.
    int WriteCsv(const std::wstring& path);

    // --- Members, in this order; the settings members are named by their settings keys ---------
    int m_sortColumn;       // list column of the last header click, -1 before the first
    int m_sortDirection;    // 0 ascending, 1 descending
    int m_maxItemCount;     // a file is refused once more rows than this exist
    CThreadControlAnalyzeAllItem* m_pWorker;  // owned; deleting it stops its thread
    std::wstring InitialDir;
    int TreatSubFolder;
    std::wstring OpenFileTool;
    NcPoint MachiningStartPoint;
    float RapidFeedrate;
    float LeastInputIncrement;
    float SpeedBound[2];    // [0] lower, [1] upper
    int TimeFormat;         // 0 h:mm:ss, otherwise whole seconds
    std::vector<ColumnEntry> m_columns;
    std::vector<std::wstring> m_extensions;
    int AnyExtNcFile;
    std::vector<PluginEntry> m_pluginEntries;

private:
    void OnListKeyDown(wxKeyEvent& event);
    // Follows a pressed header until the button is released (KavrelViewSort.cpp).
    void OnHeaderPressTimer(wxTimerEvent& event);
    // Notices the end of a run, which no event reports, and sets the start and pause buttons.
    void OnRunWatchTimer(wxTimerEvent& event);
    // Sets the enabled states of the toolbar's buttons from the analysis state now.
    void UpdateAnalysisTools();

    wxDataViewCtrl* m_list = nullptr;
    CKavrelListModel* m_model = nullptr;
    // The rows in list order. Changed only on the user-interface thread and under m_rowsMutex;
    // the worker reads them under the same lock.
    std::vector<AnalyzeItem*> m_rows;
    mutable std::mutex m_rowsMutex;
    // One redraw request of the worker waits at a time; the rows of the requests that arrive
    // meanwhile widen its range. Guarded by m_redrawMutex.
    bool m_redrawPending = false;
    int m_redrawFirst = 0;
    int m_redrawLast = -1;
    std::mutex m_redrawMutex;
    // Changed whenever a worker is created or deleted, so that an end message requested by a
    // worker that is gone is not shown.
    std::atomic<unsigned> m_workerGeneration{0};
    // A header press that may still become a click: its list column, where the pointer was and
    // whether it has since moved as far as a drag needs.
    struct HeaderPress {
        int column = -1;
        wxPoint where;
        bool dragged = false;
    } m_headerPress;
    wxTimer m_headerPressTimer;
    wxTimer m_runWatchTimer;
    bool m_initialized = false;  // the first update has run
    bool m_destroyed = false;

    // Where tests put the settings file and the plug-ins; empty: beside the program.
    static std::wstring s_settingsFile;
    static std::wstring s_pluginFolder;

    wxDECLARE_DYNAMIC_CLASS(CKavrelView);
    wxDECLARE_EVENT_TABLE();
};

// Shows the folder dialog owned by owner, opened at initialFolder; 1 and the chosen folder in
// *folder, or 0 when the user cancels.
int BrowseForFolder(wxWindow* owner, const std::wstring& initialFolder, std::wstring* folder);

// Starts the program that the first word names with the other words as its arguments, each
// unchanged, without waiting for it. 1 started, 0 not.
int RunProgram(const std::vector<std::wstring>& command);
