/*
 * The document class adds no behaviour to wxDocument beyond run-time creation by name.
 */
#include "app/KavrelDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKavrelDoc, wxDocument);

bool CKavrelDoc::OnNewDocument() { return wxDocument::OnNewDocument(); }
