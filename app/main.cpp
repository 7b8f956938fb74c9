// The program's entry point: sets the heap up, records the arguments for the command-line words,
// then runs the application object.
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/KavrelApp.h"
#include "platform/Heap.h"
#include "platform/Process.h"

wxIMPLEMENT_APP_NO_MAIN(CKavrelApp);

int main(int argc, char** argv) {
    // Before the toolkit starts threads of its own, so that every thread shares the one heap.
    kv::KeepHeapBetweenFiles();
    kv::SetProcessArguments(argc, argv);
    // The toolkit is handed the arguments as wide texts, converted as the program reads every
    // name, so that none is lost. Its own conversion follows the locale, which is not set yet: it
    // would drop a name in another encoding, such as Shift-JIS, with a warning, while the program
    // adds that name from its own record.
    std::vector<std::wstring> words = kv::GetProcessArguments();
    std::vector<wxChar*> wideArgv;
    for (std::wstring& word : words) wideArgv.push_back(word.data());
    wideArgv.push_back(nullptr);
    int wideArgc = static_cast<int>(words.size());
    return wxEntry(wideArgc, wideArgv.data());
}
