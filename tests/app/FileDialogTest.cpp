// The file command's open dialog as GTK shows it: it offers every NC file of a folder, whatever the
// case of the extension, and nothing else. The test selects every file the dialog offers (Ctrl+A)
// and accepts them (Enter), as a user would.
#include <algorithm>
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/FolderWalk.h"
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

TEST(FileDialog, CaseBlindWildcardKeepsTheDescriptions) {
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル (*.nc;*.ncd)|*.nc;*.ncd"),
              wxString(L"NC ファイル (*.nc;*.ncd)|*.[nN][cC];*.[nN][cC][dD]"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル (*.*)|*"), wxString(L"NC ファイル (*.*)|*"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"NC ファイル ()|"), wxString(L"NC ファイル ()|"));
    EXPECT_EQ(kv::CaseBlindWildcard(L"A|*.a|B|*.[b]"), wxString(L"A|*.[aA]|B|*.[b]"));
}

}  // namespace
