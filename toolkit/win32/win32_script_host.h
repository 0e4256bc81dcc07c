// The Win32 layer's script host: EnterScriptApartment, LeaveScriptApartment
// and CreateScriptControlHost of toolkit/platform.h.
//
// "Run" of the control passes a function's arguments as its parameter
// array; Wine's control takes at most one of them that way, so a call it
// refuses is made again through the script's "CodeObject", which runs the
// same function with the same arguments.
#pragma once

#include "toolkit/platform.h"
