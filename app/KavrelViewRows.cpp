// The row commands, the row menu, opening a file in another program, the detail window and the
// options command.
#include <memory>
#include <mutex>
#include <string>

#include <wx/dataview.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "app/DialogOption.h"
#include "app/DialogProperty.h"
#include "app/FolderWalk.h"
#include "app/KavrelView.h"
#include "app/ModalSeam.h"
#include "app/OpenFileCommand.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "resources/resource.h"

void CKavrelView::ResetAllItems() {
    const int count = GetRowCount();
    for (int row = 0; row < count; ++row) {
        AnalyzeItem* item = GetRowItem(row);
        if (!item) continue;
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        item->Reset();
    }
    RefreshRows();
}

void CKavrelView::OnDeleteSelected(wxCommandEvent&) {
    const AnalysisPause pause(*this);
    SetRedraw(false);

    // From the last selected row back, so that the rows still to go keep their indices.
    const std::vector<int> selected = GetSelectedRows();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        AnalyzeItem* item = GetRowItem(*it);
        DeleteRow(*it);
        delete item;
    }
    // Also without a selection: the row with the focus becomes selected.
    const int focused = GetFocusedRow();
    if (focused >= 0) SelectRow(focused);

    SetRedraw(true);
}

void CKavrelView::OnResetSelected(wxCommandEvent&) {
    const AnalysisPause pause(*this);
    SetRedraw(false);

    for (int row : GetSelectedRows()) {
        AnalyzeItem* item = GetRowItem(row);
        if (!item) continue;
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        item->Reset();
    }

    SetRedraw(true);
    RefreshRows();
}

void CKavrelView::OnDeleteAll(wxCommandEvent&) {
    if (kv::ShowMessage(GetFrame(), L"リストを消去します。よろしいですか？", true) != wxID_OK) return;
    DeleteWorker();
    DeleteAllItemData();
    DeleteAllRows();
}

void CKavrelView::OnResetAll(wxCommandEvent&) {
    if (kv::ShowMessage(GetFrame(), L"すべての項目を「解析待ち」にします。よろしいですか？", true) !=
        wxID_OK) {
        return;
    }
    DeleteWorker();
    ResetAllItems();
}

void CKavrelView::OnOptions(wxCommandEvent&) {
    CDialogOption dialog;
    if (kv::ShowModalDialog(dialog) != wxID_OK || !dialog.m_bAnalysisSettingsChanged) return;
    // Results made with the old settings no longer hold: every row waits again.
    const AnalysisPause pause(*this);
    ResetAllItems();
}

void CKavrelView::OnOpenFile(wxCommandEvent&) {
    const AnalyzeItem* item = GetRowItem(GetFirstSelectedRow());
    if (!item) return;
    // The folder and file name of a record never change, so they are read without the lock.
    const std::wstring path = kv::JoinRowPath(item->folder, item->fileName);
    std::wstring program = OpenFileTool;
    kv::AppStart start;
    if (!OpenFileTool.empty()) {
        start = RunProgram(kv::BuildOpenFileCommand(OpenFileTool, path)) == 1
                    ? kv::AppStart::STARTED
                    : kv::AppStart::CANNOT_START;
    } else {
        // The desktop's application for plain text: an NC file is a text file whatever its
        // extension says.
        start = kv::StartDefaultApplication("text/plain", path, program);
    }
    if (start == kv::AppStart::NO_APPLICATION) {
        kv::ShowMessage(GetFrame(), L"テキストエディタが見つかりませんでした。");
    } else if (start == kv::AppStart::CANNOT_START) {
        kv::ShowMessage(GetFrame(),
                        L"プログラムを起動できませんでした。\r\n" + kv::PathForDisplay(program));
    }
}

void CKavrelView::OnCheckDetail(wxCommandEvent&) {
    const AnalyzeItem* item = GetRowItem(GetFirstSelectedRow());
    if (!item) return;
    std::string detail;
    {
        // A running worker may be replacing the detail text.
        std::lock_guard<std::mutex> lock(AnalyzeItemMutex());
        detail = item->detail;
    }
    CDialogProperty dialog(kv::Utf8ToWide(detail), kv::PathForDisplay(item->fileName), nullptr);
    kv::ShowModalDialog(dialog);
}

void CKavrelView::OnContextDelete(wxCommandEvent&) {
    wxCommandEvent command(wxEVT_MENU, ID_DELETE_SELECTED);
    ProcessEvent(command);
}

void CKavrelView::OnContextReset(wxCommandEvent&) {
    wxCommandEvent command(wxEVT_MENU, ID_RESET_SELECTED);
    ProcessEvent(command);
}

void CKavrelView::OnContextMenu(wxDataViewEvent& event) {
    wxDataViewCtrl* list = GetListCtrl();
    if (!list) return;
    // A right click on a row that is not selected selects that row alone first, as the list of
    // the desktop does by itself elsewhere; a click beside the rows changes nothing.
    const wxDataViewItem clicked = event.GetItem();
    if (clicked.IsOk() && !list->IsSelected(clicked)) {
        list->UnselectAll();
        list->Select(clicked);
        list->SetCurrentItem(clicked);
    }
    if (GetFirstSelectedRow() < 0) return;
    // Shown at the mouse; its commands travel from the list through the frame to this view.
    std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu("IDR_MENU_LISTMAIN"));
    if (menu) list->PopupMenu(menu.get());
}

void CKavrelView::OnItemActivated(wxDataViewEvent& event) { event.Skip(); }

void CKavrelView::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

int RunProgram(const std::vector<std::wstring>& command) {
    return kv::StartProcess(command) ? 1 : 0;
}
