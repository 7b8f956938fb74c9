/*
 * Gives the XRC names of the option controls the fixed numbers of the enum, by walking a
 * name-to-number table once per run of the program.
 */
#include "app/OptionIds.h"

#include <wx/xrc/xmlres.h>

namespace kv {

// Had a template been loaded first, IDC_OPTION_LIST would already hold a number picked by the
// toolkit; the loop would not change it to 1015, and code that looks for the enum's number would
// miss the control.
void RegisterOptionControlIds() {
    static const struct {
        const char* name;
        int id;
    } kIds[] = {
        {"IDC_BROWSE_TOOL", IDC_BROWSE_TOOL},
        {"IDC_ANY_EXT_NCFILE", IDC_ANY_EXT_NCFILE},
        {"IDC_TREAT_SUBFOLDER", IDC_TREAT_SUBFOLDER},
        {"IDC_LEAST_INPUT_INCREMENT", IDC_LEAST_INPUT_INCREMENT},
        {"IDC_NCFILE_EXTENSIONS", IDC_NCFILE_EXTENSIONS},
        {"IDC_OPEN_FILE_TOOL", IDC_OPEN_FILE_TOOL},
        {"IDC_REFERENCE_VALUE", IDC_REFERENCE_VALUE},
        {"IDC_RAPID_FEEDRATE", IDC_RAPID_FEEDRATE},
        {"IDC_SPEED_BOUND_LOWER", IDC_SPEED_BOUND_LOWER},
        {"IDC_SPEED_BOUND_UPPER", IDC_SPEED_BOUND_UPPER},
        {"IDC_START_POINT_X", IDC_START_POINT_X},
        {"IDC_START_POINT_Y", IDC_START_POINT_Y},
        {"IDC_START_POINT_Z", IDC_START_POINT_Z},
        {"IDC_OPTION_LIST", IDC_OPTION_LIST},
        {"IDC_TIME_FORMAT_HMS", IDC_TIME_FORMAT_HMS},
        {"IDC_TIME_FORMAT_S", IDC_TIME_FORMAT_S},
        {"IDC_REFERENCE_NAME", IDC_REFERENCE_NAME},
        {"IDC_OPTION_FRAME", IDC_OPTION_FRAME},
        {"IDC_OPTION_TREE", IDC_OPTION_TREE},
    };
    // The initialiser of a function-local static runs on the first call alone, so later calls skip
    // the loop.
    static const bool registered = [] {
        // A name that is already known keeps its number; a new one gets the given number.
        for (const auto& entry : kIds) wxXmlResource::GetXRCID(entry.name, entry.id);
        return true;
    }();
    (void)registered;
}

}  // namespace kv
