// The Windows headers, with the A/W macros removed that would otherwise
// rename the toolkit's own members (MessageBox, FindWindow, SendMessage...).
// This layer calls the W functions by their full names.
#pragma once

#include <windows.h>
#include <commctrl.h>

#undef MessageBox
#undef FindWindow
#undef SendMessage
#undef CallWindowProc
#undef DefWindowProc
