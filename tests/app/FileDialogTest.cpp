// The file command's open dialog as GTK shows it: it offers every NC file of a folder, whatever the
// case of the extension, and nothing else. The test selects every file the dialog offers (Ctrl+A)
// and accepts them (Enter), as a user would.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/FolderWalk.h"
#include "app/KavrelApp.h"
#include "app/ModalSeam.h"
#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// Works the open dialog as a user would, into whatever window has the focus: Ctrl+A (select
// every file offered) once a second, so that a folder listed late is still caught, then Enter.
class DialogKeys : public wxTimer {
public:
    DialogKeys() { Start(250); }
    void Notify() override {
        wxUIActionSimulator sim;
        ++m_ticks;
        if (m_ticks % 4 == 0 && m_ticks < 14) sim.Char('a', wxMOD_CONTROL);
        if (m_ticks == 14) {
            Stop();
            sim.Char(WXK_RETURN);
        }
    }

private:
    int m_ticks = 0;
};

TEST(FileDialog, OffersNcFilesWhateverTheCaseOfTheirExtension) {
    kvtest::TempFolder dir;
    for (const char* name : {"low.nc", "O1234.NC", "Mixed.Ncd", "other.txt", "a.nc.bak", "NC"})
        dir.Write(name);
    kv::SetModalHandler({});
    DialogKeys keys;
    wxArrayString chosen;
    ASSERT_TRUE(kv::ChooseOpenFiles(nullptr, kv::NcFileDialogFilter({L".nc", L".ncd"}, false),
                                    dir.wpath(), &chosen, L"ファイル選択"));
    std::vector<std::wstring> names;
    for (const wxString& path : chosen) {
        const kv::PathParts parts = kv::SplitPath(path.ToStdWstring());
        names.push_back(parts.fname + parts.ext);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Mixed.Ncd", L"O1234.NC", L"low.nc"}));
}

// Closes the save dialog once the X server holds a window of the title looked for, and tells
// whether one was found.
class TitleProbe : public wxTimer {
public:
    explicit TitleProbe(std::string title) : m_title(std::move(title)) { Start(250); }
    void Notify() override {
        if (++m_ticks < 20 && !m_found) {
            std::string out;
            if (FILE* pipe = popen(("xdotool search --name '^" + m_title + "$'").c_str(), "r")) {
                char buffer[256];
                while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
                pclose(pipe);
            }
            m_found = !out.empty();
            return;
        }
        Stop();
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }
    bool Found() const { return m_found; }

private:
    std::string m_title;
    int m_ticks = 0;
    bool m_found = false;
};

// A save dialog opened without a title of its own (the CSV export's) bears the toolkit's save
// title in the language of the interface, neither wxWidgets' English default "Select a file" nor
// the open dialogs' "Select a File".
TEST(FileDialog, SaveDialogWithoutATitleBearsTheToolkitsOwnInTheLanguageOfTheInterface) {
    const auto locale = kv::SetJapaneseLocale();
    const bool japanese = std::string(std::setlocale(LC_MESSAGES, nullptr)).rfind("ja_JP", 0) == 0;
    kvtest::TempFolder dir;
    kv::SetModalHandler({});
    TitleProbe probe(japanese ? "名前を付けて保存" : "Save As");
    wxString chosen;
    EXPECT_FALSE(kv::ChooseSaveFile(nullptr, L"CSV ファイル (*.csv)|*.csv", dir.wpath(), wxString(),
                                    &chosen, L"csv", wxString(), 0));
    EXPECT_TRUE(probe.Found());
    std::setlocale(LC_ALL, "C.UTF-8");
}

TEST(FileDialog, CaseBlindWildcardKeepsTheDescriptions) {
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル (*.nc;*.ncd)|*.nc;*.ncd"),
              wxString(L"NC ファイル (*.nc;*.ncd)|*.[nN][cC];*.[nN][cC][dD]"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル (*.*)|*"), wxString(L"NC ファイル (*.*)|*"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル ()|"), wxString(L"NC ファイル ()|"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"A|*.a|B|*.[b]"), wxString(L"A|*.[aA]|B|*.[b]"));
}

}  // namespace
