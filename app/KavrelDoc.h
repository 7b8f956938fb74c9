// The document of the single-document template. It holds no data: the list and its results live
// in the view.
#pragma once

#include <wx/docview.h>

class CKavrelDoc : public wxDocument {
public:
    CKavrelDoc() = default;

    bool OnNewDocument() override;

private:
    wxDECLARE_DYNAMIC_CLASS(CKavrelDoc);
};
