#pragma once

namespace platform {

// Prepares the process for the file layer; both programs call it once at start-up, before any
// file is written. Afterwards a file size limit fails a write as a full disk does instead of
// killing the process, and an interrupt, termination or hang-up ends the process only after
// the named temporary file of a replacement under way is removed. A signal the process was
// started with ignored stays ignored. A platform without such signals does nothing here.
void installSignalHandling();

}  // namespace platform
