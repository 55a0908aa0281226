#pragma once

#include "file_error.h"

// For the POSIX bodies of the file layer only: nothing above the layer sees errno.
namespace platform {

// Maps an errno value onto the cause the user is told about.
FileCause causeFromErrno(int error) noexcept;

}  // namespace platform
