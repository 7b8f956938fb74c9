// The application object: start-up, the help contents and the about box.
#pragma once

#include <memory>
#include <string>

#include <wx/app.h>

class wxDocManager;
class wxHtmlHelpController;
class wxLocale;
class CMainFrame;

class CKavrelApp : public wxApp {
public:
    CKavrelApp() = default;
    ~CKavrelApp() override;

    // Start-up; the platform's own command-line parsing is skipped, so paths given to the program
    // never count as options or documents.
    bool OnInit() override { return InitInstance(); }
    int OnExit() override;

    // Sets the locale, the settings path and the document template, creates the document with the
    // main frame and the view, shows the window and, when paths were given on the command line,
    // posts kvEVT_ADDCOMMANDLINEPATHS to the view. Returns false when the program cannot start.
    bool InitInstance();

    // The settings file: the program's path with the extension "ini".
    const std::wstring& GetProfileName() const { return m_profileName; }
    wxDocManager* GetDocManager() const { return m_docManager; }
    CMainFrame* GetMainFrame() const { return m_mainFrame; }

    // Opens the help file at its contents; tells the user when the file does not exist.
    void OpenHelpContents(const std::wstring& helpPath);
    // The help window's controller; null until the help has been opened.
    wxHtmlHelpController* GetHelpController() const { return m_help; }

private:
    void OnAppAbout(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);

    std::wstring m_profileName;
    wxDocManager* m_docManager = nullptr;
    CMainFrame* m_mainFrame = nullptr;
    wxHtmlHelpController* m_help = nullptr;
    std::wstring m_helpBook;  // the book added to m_help
    std::unique_ptr<wxLocale> m_locale;  // in force while the program runs

    wxDECLARE_DYNAMIC_CLASS(CKavrelApp);
    wxDECLARE_EVENT_TABLE();
};

namespace kv {

// The application object when it is a CKavrelApp (null in a test binary with an app of its own).
CKavrelApp* GetKavrelApp();

// Sets the C runtime locale of all categories: a Japanese UTF-8 locale where one is installed (so
// that GTK's own dialogs speak Japanese), else "C.UTF-8"; and loads wxWidgets' own Japanese texts.
// Both stay in force while the returned object lives.
std::unique_ptr<wxLocale> SetJapaneseLocale();

}  // namespace kv
