/*
 * Splits, joins and compares paths purely as text, without asking the file system. The platform
 * differences sit in the separators, endsWithDrive and sameCharacter, so the functions below them
 * are shared by Windows and POSIX. Links and ".." are not resolved.
 */
#include "path.h"

#include <algorithm>

namespace platform {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
constexpr char kSeparator = '\\';

// "C:" without a separator is the current folder of drive C.
bool endsWithDrive(std::string_view path)
{
    // True only for exactly two characters, so callers with a longer path pass its first two.
    return path.size() == 2 && path[1] == ':';
}

bool sameCharacter(char a, char b)
{
    // Folds ASCII letters only; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const bool aSeparates = kSeparators.find(a) != std::string_view::npos;
    const bool bSeparates = kSeparators.find(b) != std::string_view::npos;
    return aSeparates || bSeparates ? aSeparates && bSeparates : lower(a) == lower(b);
}
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';

bool endsWithDrive(std::string_view)
{
    return false;
}

bool sameCharacter(char a, char b)
{
    return a == b;
}
#endif

}  // namespace

std::string_view baseName(std::string_view path) noexcept
{
    std::size_t start = path.find_last_of(kSeparators);
    // On Windows "C:a.txt" has no separator but still gives "a.txt".
    if (start == std::string_view::npos && path.size() >= 2 && endsWithDrive(path.substr(0, 2)))
        start = 1;
    return start == std::string_view::npos ? path : path.substr(start + 1);
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // An empty folder adds no separator, or "a" would turn into a path from the root. "C:" adds
    // none either, as "C:\a" is a different place from "C:a".
    if (!path.empty() && kSeparators.find(path.back()) == std::string_view::npos &&
        !endsWithDrive(path))
        path += kSeparator;
    return path += name;
}

std::string nativePath(std::string path)
{
    std::replace_if(path.begin(), path.end(), isSeparator, kSeparator);
    return path;
}

bool isSeparator(char c) noexcept
{
    return kSeparators.find(c) != std::string_view::npos;
}

bool isRelative(std::string_view path) noexcept
{
    const bool fromRoot = !path.empty() && isSeparator(path.front());
    const bool fromDrive = path.size() >= 2 && endsWithDrive(path.substr(0, 2));
    // "C:a" counts as not relative, although it depends on the drive's current folder; an empty
    // path is relative.
    return !fromRoot && !fromDrive;
}

std::string_view pathInside(std::string_view path, std::string_view folder) noexcept
{
    while (!folder.empty() && isSeparator(folder.back()))
        folder.remove_suffix(1);
    // The separator test stops "/ab/c" from passing as inside "/a", while "/a/b" gives "b". The
    // folder itself gives an empty result, and so does a folder of separators alone, such as "/".
    if (folder.empty() || path.size() <= folder.size() + 1 || !isSeparator(path[folder.size()]))
        return {};
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (!sameCharacter(path[i], folder[i]))
            return {};
    }
    // The result is a view into `path` and lives no longer than its characters.
    return path.substr(folder.size() + 1);
}

}  // namespace platform
