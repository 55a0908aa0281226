#pragma once

#include "window/report.h"

class QWidget;

namespace window {

// Shows `report` in a box owned by `owner`, captioned with the application's name, and returns
// when the user has closed it. Qt has no system-modal box: every box is application-modal.
void showReport(QWidget* owner, const Report& report);

}  // namespace window
