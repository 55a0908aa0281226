#include "signals.h"

namespace platform {

// Windows has no file size limit signal, and a console interrupt ends the process without a
// handler that could remove anything: nothing to prepare.
void installSignalHandling() {}

}  // namespace platform
