// The program's entry point: records the arguments for the command-line words, then runs the
// application object.
#include <wx/app.h>

#include "app/KavrelApp.h"
#include "platform/Process.h"

wxIMPLEMENT_APP_NO_MAIN(CKavrelApp);

int main(int argc, char** argv) {
    kv::SetProcessArguments(argc, argv);
    return wxEntry(argc, argv);
}
