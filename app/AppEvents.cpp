/*
 * Defines the event type once, for every file using the declaration.
 */
#include "app/AppEvents.h"

wxDEFINE_EVENT(kvEVT_ADDCOMMANDLINEPATHS, wxCommandEvent);
