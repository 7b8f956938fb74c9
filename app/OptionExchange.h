// Data exchange between the option dialogs' fields and their controls, as the dialogs' number
// fields need it: a number is shown with a fixed number of significant digits and read back as
// the leading number of the text. A text that does not begin with a number brings the prompt
// "Please enter a number." and puts the focus back on the field with its text selected.
#pragma once

#include <wx/string.h>

class wxCheckBox;
class wxTextCtrl;

namespace kv {

// save false: shows value in edit with "%.*g" at digits significant digits, returns true.
// save true: reads the edit into value; on a text that is no number, prompts, focuses and selects
// the edit and returns false with value unchanged.
bool ExchangeDouble(wxTextCtrl* edit, bool save, double& value, int digits);
// The same for a float field: shown at 6 significant digits, read as a double and narrowed.
bool ExchangeFloat(wxTextCtrl* edit, bool save, float& value);

// A check box and its stored value: on display a value outside 0 to 2 shows unchecked and any
// other non-zero value checked; on reading the box gives 1 or 0.
void ExchangeCheck(wxCheckBox* box, bool save, int& value);

}  // namespace kv
