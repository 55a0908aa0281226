#pragma once

// The ids by which the program refers to its resources and to the controls of its dialogs. The
// Windows resource compiler reads this file too, for the ids its script names; it knows only
// macros, so those are macros first.
#define QUORVANE_IDI_APP 128

#ifndef RC_INVOKED
// <windows.h> has IDOK and IDCANCEL as macros, of the same values: they are set aside while the
// constants are declared, and code that includes <windows.h> uses the macros.
#pragma push_macro("IDOK")
#pragma push_macro("IDCANCEL")
#undef IDOK
#undef IDCANCEL

namespace res {

inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDI_APP = QUORVANE_IDI_APP;

#define QUORVANE_STRING(name, id, text) inline constexpr int name = id;
#include "res/string_table.def"
#undef QUORVANE_STRING

inline constexpr int IDC_FILE_LIST = 1001;
inline constexpr int IDC_MAKE_IMAGE = 1002;
inline constexpr int IDC_ADD_FILES = 1003;
inline constexpr int IDC_PROGRESS = 1004;
inline constexpr int IDC_BUDGET = 1005;

// The file list's commands: its context menu's entries and the keys that do the same.
inline constexpr int IDM_REMOVE = 2001;
inline constexpr int IDM_MOVE_UP = 2002;
inline constexpr int IDM_MOVE_DOWN = 2003;
inline constexpr int IDM_CLEAR_LIST = 2004;
inline constexpr int IDM_OPEN_LIST = 2005;
inline constexpr int IDM_SAVE_LIST = 2006;
inline constexpr int IDM_SELECT_ALL = 2007;

// A system-menu command; the low four bits of such commands are the platform's, not ours.
inline constexpr unsigned IDM_ABOUT = 0x0010;

// Ids every dialog shares: the buttons that end it, and the id of controls never referred to.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;

}  // namespace res

#pragma pop_macro("IDCANCEL")
#pragma pop_macro("IDOK")
#endif
