// The program's entry point: sets the heap up, records the arguments for the command-line words,
// then runs the application object.
#include <wx/app.h>

#include "app/KavrelApp.h"
#include "platform/Heap.h"
#include "platform/Process.h"

wxIMPLEMENT_APP_NO_MAIN(CKavrelApp);

int main(int argc, char** argv) {
    // Before the toolkit starts threads of its own, so that every thread shares the one heap.
    kv::KeepHeapBetweenFiles();
    kv::SetProcessArguments(argc, argv);
    return wxEntry(argc, argv);
}
