#pragma once

#include <windows.h>

#include <string>

#include "window/report.h"

namespace window {

// The running executable's name, which captions every box.
const std::wstring& applicationName();

// Takes the caption and makes the out-of-memory box's text while memory is plentiful; call at
// start-up.
void prepareReports();

// Shows `report` in a box owned by `owner`, captioned with the application's name, with one OK
// button; returns when it is closed. The out-of-memory box allocates nothing once prepared.
void showReport(HWND owner, const Report& report);

}  // namespace window
