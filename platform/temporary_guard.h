#pragma once

// For the POSIX bodies of the file layer only: the named temporary files of a replacement, the
// one a killing signal removes before the process dies (signals_posix.cpp) and those that
// processes which died anyway left behind (replacement_posix.cpp).
namespace platform {

// From now on a killing signal unlinks `name` in the folder `folderFd`. One name at a time:
// a replacement holds its temporary file's name only while it is named.
void guardTemporary(int folderFd, const char* name) noexcept;

// The name is no longer the signal handler's to remove.
void releaseTemporary() noexcept;

// Removes from the folder `folderFd` the temporary files, named by this layer's pattern, of
// processes of this machine that no longer run. Best effort: a folder this user may not list
// is left as it is.
void removeLeftovers(int folderFd);

}  // namespace platform
