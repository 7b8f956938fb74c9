#include "app/DialogUnitLayout.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace kv {

namespace {

// Controls whose natural size is that of their text; list, tree, frame and line controls take any
// size they are given.
bool HasTextSize(const wxWindow* window) {
    return wxDynamicCast(window, wxStaticText) || wxDynamicCast(window, wxCheckBox) ||
           wxDynamicCast(window, wxRadioButton) || wxDynamicCast(window, wxButton) ||
           wxDynamicCast(window, wxTextCtrl);
}

bool IsTemplate(const wxWindow* window, const std::vector<wxWindow*>& templates) {
    return std::find(templates.begin(), templates.end(), window) != templates.end();
}

// The natural size of a control. A text field's natural width is a default number of
// characters, not what it needs, so only its height counts.
wxSize NaturalSize(wxWindow* control) {
    wxSize best = control->GetBestSize();
    if (wxDynamicCast(control, wxTextCtrl)) best.x = 0;
    return best;
}

int Scaled(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

}  // namespace

double DialogUnitLayoutScale(const std::vector<wxWindow*>& templates) {
    double scale = 1.0;
    for (wxWindow* page : templates) {
        for (wxWindow* child : page->GetChildren()) {
            if (IsTemplate(child, templates) || !HasTextSize(child) || !child->IsShown()) continue;
            const int height = child->GetSize().y;
            if (height <= 0) continue;
            // One line of text left out of a two-line box is what the growing step below is for:
            // the common factor follows single-line controls only.
            const wxStaticText* text = wxDynamicCast(child, wxStaticText);
            if (text && text->GetLabel().Find('\n') != wxNOT_FOUND) continue;
            scale = std::max(scale, static_cast<double>(NaturalSize(child).y) / height);
        }
    }
    return scale;
}

void FitDialogUnitLayout(const std::vector<wxWindow*>& templates) {
    const double scale = DialogUnitLayoutScale(templates);
    for (wxWindow* page : templates) {
        if (page->IsTopLevel()) {
            const wxSize client = page->GetClientSize();
            page->SetClientSize(Scaled(client.x, scale), Scaled(client.y, scale));
        } else {
            const wxSize size = page->GetSize();
            page->SetSize(Scaled(size.x, scale), Scaled(size.y, scale));
        }
    }
    for (wxWindow* page : templates) {
        const wxSize room = page->GetClientSize();
        for (wxWindow* child : page->GetChildren()) {
            if (IsTemplate(child, templates) || !child->IsShown()) continue;
            const wxRect r = child->GetRect();
            wxRect fitted(Scaled(r.x, scale), Scaled(r.y, scale), Scaled(r.width, scale),
                          Scaled(r.height, scale));
            if (HasTextSize(child)) {
                const wxSize natural = NaturalSize(child);
                fitted.width = std::max(fitted.width, natural.x);
                fitted.height = std::max(fitted.height, natural.y);
                // A control that would leave its template moves back inside it.
                if (fitted.GetRight() >= room.x) fitted.x = std::max(0, room.x - fitted.width);
                if (fitted.GetBottom() >= room.y) fitted.y = std::max(0, room.y - fitted.height);
            }
            child->SetSize(fitted);
        }
    }
}

}  // namespace kv
