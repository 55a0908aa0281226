#pragma once

#include <functional>

namespace platform {

// Prepares the process for the file layer; both programs call it once at start-up, before any
// file is written. Afterwards a file size limit fails a write as a full disk does instead of
// killing the process, and an interrupt, termination or hang-up ends the process only after
// the named temporary file of a replacement under way is removed. A signal the process was
// started with ignored stays ignored. A platform without such signals does nothing here.
void installSignalHandling();

// Runs `body` until it returns. An interrupt (Ctrl+C), termination or hang-up that arrives
// meanwhile does not end the process: it calls `stop` once, on a thread of its own, and `body`
// is expected to return soon after. A signal the process was started with ignored stays
// ignored. Returns whether `stop` was called. On Windows, Ctrl+C, Ctrl+Break and closing the
// console do the same.
bool runUntilInterrupted(const std::function<void()>& body, const std::function<void()>& stop);

}  // namespace platform
