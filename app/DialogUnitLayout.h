// Fits templates laid out in dialog units to this platform's widgets. The dialog units of a
// template are those of its font, but GTK's controls need more height around their text than the
// templates leave, and some texts run wider than their boxes. FitDialogUnitLayout scales every
// template of one dialog by one common factor, just enough that every text control gets its
// natural height, so the layout keeps its proportions; then it widens (and, where needed, lowers)
// each control that is still too small for its text, within its parent.
#pragma once

#include <vector>

class wxWindow;

namespace kv {

// The factor that FitDialogUnitLayout applies to the given templates: at least 1, the smallest
// that gives every control with text its natural height.
double DialogUnitLayoutScale(const std::vector<wxWindow*>& templates);

// Scales the templates and their direct children by DialogUnitLayoutScale, then grows each child
// that is still smaller than its natural size, keeping it inside its template. A template that is
// a top-level window keeps its position and has its client area scaled; others are resized.
// Children that are templates themselves are left to their own entry.
void FitDialogUnitLayout(const std::vector<wxWindow*>& templates);

}  // namespace kv
