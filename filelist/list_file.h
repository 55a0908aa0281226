#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// List files: an image's files kept in a text file, to open again or to share with a build.
//
// A list file is UTF-8 text with one path per line, each line ending in LF or CRLF. Blank lines
// (nothing but spaces and tabs) and lines starting with "#" are ignored. A relative path is
// taken from the list file's folder.
namespace filelist {

// What "-" stands for as a list's path, and the name reports give it.
inline constexpr std::string_view kStandardInputPath = "-";
inline constexpr std::string_view kStandardInputName = "standard input";

// A line a list cannot hold; what() is the report, "LIST: line N <problem>".
class ListError : public std::runtime_error {
public:
    ListError(const std::string& listName, std::size_t line, std::string_view problem);
    std::size_t line() const noexcept { return m_line; }

private:
    std::size_t m_line;
};

// The paths listed in `text`, in order, each relative one joined to `folder` (left as it is
// when `folder` is empty), with the platform's own separators. A leading "./" is dropped, and
// so is a UTF-8 byte order mark in front of the first line. Throws ListError, naming `listName`,
// for the first line holding a NUL byte ("holds a NUL byte") or bytes that are not UTF-8 ("is not
// UTF-8").
std::vector<std::string> parseList(std::string_view text, std::string_view folder,
                                   const std::string& listName);

// The paths of the list file at `path`, relative ones taken from its folder; "-" reads standard
// input, whose relative paths are taken from the current folder. Throws
// platform::FileException naming the list when it cannot be read, ListError for a bad line.
std::vector<std::string> readList(const std::string& path);

// The text of a list file at `listPath` that lists `paths`, one a line ending in LF. `listPath`
// and `paths` are absolute, as the window holds them. A path below the list's folder is
// written relative to it, with "/" between its parts so that the list reads the same on every
// system; any other is written as it stands. Throws ListError, with the line it would have
// had, for a path that no line can hold: an empty one, one with a line break or a NUL byte
// ("would hold a line break"), or one that is not UTF-8.
std::string listText(std::string_view listPath, std::span<const std::string> paths);

// Writes listText(path, paths) to `path`, replacing the file atomically: on any failure an
// existing list keeps its contents. Throws platform::FileException naming its absolute path.
void writeList(const std::string& path, std::span<const std::string> paths);

}  // namespace filelist
