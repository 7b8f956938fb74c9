#include "app/KavrelApp.h"

#include <clocale>
#include <new>

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "app/AboutDlg.h"
#include "app/AppEvents.h"
#include "app/CommandLineWords.h"
#include "app/HelpController.h"
#include "app/KavrelDoc.h"
#include "app/KavrelView.h"
#include "app/MainFrame.h"
#include "app/ModalSeam.h"
#include "app/ProgramPaths.h"
#include "platform/FileSystem.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKavrelApp, wxApp);

wxBEGIN_EVENT_TABLE(CKavrelApp, wxApp)
    EVT_MENU(ID_APP_ABOUT, CKavrelApp::OnAppAbout)
    EVT_MENU(ID_HELP_CONTENTS, CKavrelApp::OnHelpContents)
wxEND_EVENT_TABLE()

namespace kv {

CKavrelApp* GetKavrelApp() { return wxDynamicCast(wxTheApp, CKavrelApp); }

std::unique_ptr<wxLocale> SetJapaneseLocale() {
    const char* chosen = nullptr;
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    // The locale object sets the same locale again and holds wxWidgets' translations. Its own
    // Japanese texts (the catalog "wxstd", for the buttons and titles of the toolkit's dialogs
    // and the help window) are loaded whatever the locale: wxLocale skips them under "C.UTF-8".
    // The program's own texts never go through them. Where no catalog is installed, wxWidgets
    // keeps its English texts; nothing is reported.
    wxLogNull quiet;
    auto locale = std::make_unique<wxLocale>();
    locale->Init(wxS("Japanese"), wxS("ja"), chosen ? chosen : std::setlocale(LC_ALL, nullptr),
                 false);
    if (wxTranslations* translations = wxTranslations::Get()) {
        translations->SetLanguage(wxS("ja"));
        translations->AddStdCatalog();
    }
    return locale;
}

}  // namespace kv

CKavrelApp::~CKavrelApp() = default;

bool CKavrelApp::InitInstance() {
    SetAppName(kv::GetResourceString(AFX_IDS_APP_TITLE));
    m_locale = kv::SetJapaneseLocale();

    try {
        m_profileName = kv::GetProgramFilePath(L"ini");
    } catch (const std::bad_alloc&) {
        kv::ShowMessage(nullptr, L"メモリ不足エラー");
        return false;
    }

    // No recent-file list: the manager is not initialised, which would create one.
    m_docManager = new wxDocManager(0, false);
    m_docManager->SetMaxDocsOpen(1);
    new wxDocTemplate(m_docManager, kv::GetResourceString(AFX_IDS_APP_TITLE), "*.*", "", "",
                      "Kavrel.Document", "Kavrel.Document", CLASSINFO(CKavrelDoc),
                      CLASSINFO(CKavrelView));

    // The new-document step: the frame first, then the document and its view inside it.
    m_mainFrame = new CMainFrame();
    if (!m_mainFrame->Create(m_docManager)) {
        m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }
    SetTopWindow(m_mainFrame);
    if (!m_docManager->CreateDocument(wxString(), wxDOC_NEW) || !m_docManager->GetCurrentView()) {
        m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }

    m_mainFrame->Show(true);
    m_mainFrame->Update();

    // The view splits the command line again when the event arrives, after start-up has returned.
    CCommandLineWords words;
    if (words.GetWordCount() >= 2) {
        wxQueueEvent(m_docManager->GetCurrentView(),
                     new wxCommandEvent(kvEVT_ADDCOMMANDLINEPATHS));
    }
    return true;
}

int CKavrelApp::OnExit() {
    delete m_help;
    m_help = nullptr;
    delete m_docManager;
    m_docManager = nullptr;
    return wxApp::OnExit();
}

void CKavrelApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg dialog;
    kv::ShowModalDialog(dialog);
}

void CKavrelApp::OnHelpContents(wxCommandEvent&) { OpenHelpContents(kv::GetProgramFilePath(L"htb")); }

void CKavrelApp::OpenHelpContents(const std::wstring& helpPath) {
    if (!kv::PathExists(helpPath)) {
        kv::ShowMessage(GetTopWindow(), L"ヘルプファイルが見つかりませんでした。");
        return;
    }
    static bool zipHandlerAdded = false;
    if (!zipHandlerAdded) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        zipHandlerAdded = true;
    }
    // The help window belongs to the desktop, not to the main window.
    if (!m_help) m_help = new kv::HelpController;
    if (m_helpBook != helpPath) {
        m_help->AddBook(wxFileName(wxString(helpPath)));
        m_helpBook = helpPath;
    }
    m_help->DisplayContents();
}
