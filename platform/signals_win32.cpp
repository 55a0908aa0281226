#include "signals.h"

namespace platform {

// Windows has no file size limit signal, and the hidden temporary file of a replacement is
// left to the process's end as it comes: nothing to prepare.
void installSignalHandling() {}

}  // namespace platform
