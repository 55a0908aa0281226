#pragma once

#include <windows.h>

// res/resource.h names IDOK and IDCANCEL as constants, which <windows.h> has as macros; the
// header is read with the macros set aside, and Win32 code uses the macros, of equal value.
#pragma push_macro("IDOK")
#pragma push_macro("IDCANCEL")
#undef IDOK
#undef IDCANCEL
#include "res/resource.h"
static_assert(res::IDOK == 1 && res::IDCANCEL == 2, "the ids Windows gives OK and Cancel");
#pragma pop_macro("IDCANCEL")
#pragma pop_macro("IDOK")
