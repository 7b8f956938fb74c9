/*
 * Moves option values between fields and controls, in the direction the save flag gives; the float
 * form goes through the double one, so both share the parsing, the prompt and the refocusing.
 */
#include "app/OptionExchange.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/ModalSeam.h"
#include "app/OptionLogic.h"
#include "resources/StringTable.h"

namespace kv {

namespace {

// The string-table entry that asks for a number: "Please enter a number.".
constexpr unsigned kParseRealStringId = 61713;

void ShowNumberPrompt(wxWindow* edit) { ShowMessage(edit, GetResourceString(kParseRealStringId)); }

}  // namespace

bool ExchangeDouble(wxTextCtrl* edit, bool save, double& value, int digits) {
    if (!save) {
        // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look
        // like typing.
        edit->ChangeValue(wxString(FormatNumberField(value, digits)));
        return true;
    }
    double parsed = 0.0;
    if (!ParseNumberField(edit->GetValue().ToStdWstring(), &parsed)) {
        ShowNumberPrompt(edit);
        edit->SetFocus();
        edit->SelectAll();
        return false;
    }
    value = parsed;
    return true;
}

bool ExchangeFloat(wxTextCtrl* edit, bool save, float& value) {
    double wide = value;
    if (!ExchangeDouble(edit, save, wide, kFloatFieldDigits)) return false;
    if (save) value = NarrowToFloat(wide);
    return true;
}

void ExchangeCheck(wxCheckBox* box, bool save, int& value) {
    if (!save) {
        // Display writes the field too: 3 or -1 becomes 0, while 2 stays 2, shows checked and
        // turns into 1 on the next save.
        value = CheckBoxDisplayValue(value);
        box->SetValue(value != 0);
    } else {
        value = box->GetValue() ? 1 : 0;
    }
}

}  // namespace kv
