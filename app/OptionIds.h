// Control identifiers of the option dialogs and their pages. The XRC names of the controls are
// bound to these numbers by RegisterOptionControlIds, so that XRCID("IDC_NCFILE_EXTENSIONS") ==
// IDC_NCFILE_EXTENSIONS. The pages each have their own controls; two pages use 1015 for their list.
#pragma once

namespace kv {

enum OptionControlId {
    IDC_BROWSE_TOOL = 1001,
    IDC_ANY_EXT_NCFILE = 1002,
    IDC_TREAT_SUBFOLDER = 1003,
    IDC_LEAST_INPUT_INCREMENT = 1004,
    IDC_NCFILE_EXTENSIONS = 1006,
    IDC_OPEN_FILE_TOOL = 1007,
    IDC_REFERENCE_VALUE = 1008,
    IDC_RAPID_FEEDRATE = 1009,
    IDC_SPEED_BOUND_LOWER = 1010,
    IDC_SPEED_BOUND_UPPER = 1011,
    IDC_START_POINT_X = 1012,
    IDC_START_POINT_Y = 1013,
    IDC_START_POINT_Z = 1014,
    IDC_OPTION_LIST = 1015,
    IDC_TIME_FORMAT_HMS = 1016,
    IDC_TIME_FORMAT_S = 1017,
    IDC_REFERENCE_NAME = 1018,
    IDC_OPTION_FRAME = 1020,
    IDC_OPTION_TREE = 1021,
};

// Binds the XRC names above to their numbers; to be called before any of the templates is
// created. Calling it again does nothing.
void RegisterOptionControlIds();

}  // namespace kv
