/*
 * Splits file dialog results and full paths into a folder and bare names. Both routes cut the
 * folder off with folderPart(), except for a multiple pick, whose buffer already holds the folder
 * by itself. A pick has room for one folder only, so callers with files from several folders split
 * each path separately.
 */
#include "window/picked_files.h"

#include <algorithm>

#include "platform/path.h"

namespace window {

namespace {

// The folder part of `path`, given the length of its bare name.
template <class Char>
std::basic_string_view<Char> folderPart(std::basic_string_view<Char> path, std::size_t nameLength)
{
    // "/home/a.htm" with a name of 5 leaves "/home/", shortened to "/home"; "C:\a.htm" leaves
    // "C:\", which stays whole. A bare name leaves an empty folder.
    std::basic_string_view<Char> folder = path.substr(0, path.size() - nameLength);
    const bool endsWithSeparator =
        !folder.empty() && (folder.back() == Char('/') || folder.back() == Char('\\'));
    // "/" and "C:\" are folders only with their separator; "C:" alone is the drive's current one.
    const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == Char(':'));
    if (endsWithSeparator && !root)
        folder.remove_suffix(1);
    return folder;
}

std::wstring_view untilZero(std::wstring_view text)
{
    return text.substr(0, std::min(text.find(L'\0'), text.size()));
}

}  // namespace

std::vector<std::string> quotedNames(std::string_view text)
{
    std::vector<std::string> names;
    if (text.find_first_not_of(" \t") == std::string_view::npos)
        return names;
    if (text.find('"') == std::string_view::npos) {
        names.emplace_back(text);
        return names;
    }
    // Every second piece between the quotes is a name: "a" "b" splits into '', a, ' ', b, ''.
    bool inside = false;
    std::size_t start = 0;
    // The extra pass at text.size() ends the last piece as a quote would, so a name whose closing
    // quote was not typed still counts.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '"')
            continue;
        if (inside && i > start)
            names.emplace_back(text.substr(start, i - start));
        inside = !inside;
        start = i + 1;
    }
    return names;
}

PickedFiles pickedFromPaths(const std::vector<std::string>& paths)
{
    PickedFiles picked;
    for (const std::string& path : paths) {
        const std::string_view name = platform::baseName(path);
        if (picked.names.empty())
            picked.folder = folderPart(std::string_view(path), name.size());
        picked.names.emplace_back(name);
    }
    return picked;
}

PickedFiles parseOpenFileResult(std::wstring_view buffer, std::size_t fileOffset, Narrow narrow)
{
    PickedFiles picked;
    // A zero just before the file part marks a multiple pick. With an offset of 7, "C:\dir" has
    // its zero at index 6, where the single path "C:\dir\a" has a separator.
    if (fileOffset > 0 && fileOffset <= buffer.size() && buffer[fileOffset - 1] == L'\0') {
        picked.folder = narrow(untilZero(buffer));
        std::wstring_view rest = buffer.substr(fileOffset);
        for (std::wstring_view name = untilZero(rest); !name.empty(); name = untilZero(rest)) {
            picked.names.push_back(narrow(name));
            // The last name may run to the end of the buffer without a zero; stepping over one
            // there would pass the end of the view.
            rest.remove_prefix(std::min(name.size() + 1, rest.size()));
        }
        return picked;
    }
    const std::wstring_view path = untilZero(buffer);
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring_view::npos ? 0 : separator + 1;
    picked.folder = narrow(folderPart(path, path.size() - nameStart));
    picked.names.push_back(narrow(path.substr(nameStart)));
    return picked;
}

}  // namespace window
