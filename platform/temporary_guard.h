#pragma once

// For the POSIX bodies of the file layer only: the named temporary file that a killing signal
// removes before the process dies (signals_posix.cpp), set by the replacement.
namespace platform {

// From now on a killing signal unlinks `name` in the folder `folderFd`. One name at a time:
// a replacement holds its temporary file's name only while it is named.
void guardTemporary(int folderFd, const char* name) noexcept;

// The name is no longer the signal handler's to remove.
void releaseTemporary() noexcept;

}  // namespace platform
