/*
 * Converts between list files, with one path a line, and vectors of paths. Reading takes the whole
 * text from standard input or a file and passes it to parseList, which places relative lines in
 * the list's folder. Writing makes the text in listText, which turns paths inside that folder back
 * into relative ones. The two sides have to agree on what a line means: parseList skips blank
 * lines and comments, so listText guards paths that look like them.
 */
#include "filelist/list_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/replacement.h"

namespace filelist {

namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0x80 to 0xBF continue a character; 0xC0 and 0xC1 could only start an overlong one.
        if (lead < 0xC2 || lead > 0xF4)
            return false;
        const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // Keeps the lead's payload bits. For E2 82 AC the length is 3 and the mask 0x0F, so code
        // starts at 2, and the next two bytes bring it to 0x82 and then 0x20AC.
        std::uint32_t code = lead & (0x7Fu >> length);
        // A character cut off by the end of the text; without this test the loop would read past
        // it.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Catches what the lead byte alone does not show: E0 80 80 gives 0, below the least of
        // 0x800 for three bytes, and F4 90 80 80 gives 0x110000.
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool isBlank(std::string_view line)
{
    // An empty line counts as blank too, since the search finds nothing in it.
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The list file's folder as its path gives it, with its separator: "" for "list.txt".
std::string_view folderOf(std::string_view listPath)
{
    return listPath.substr(0, listPath.size() - platform::baseName(listPath).size());
}

// Returns the end of a ListError's sentence, or an empty view when the path can be written as one
// line.
std::string_view problemWriting(std::string_view path)
{
    if (path.empty())
        return "would be empty";
    if (path.find_first_of("\r\n") != std::string_view::npos)
        return "would hold a line break";
    if (path.find('\0') != std::string_view::npos)
        return "would hold a NUL byte";
    if (!isUtf8(path))
        return "would not be UTF-8";
    return {};
}

}  // namespace

ListError::ListError(const std::string& listName, std::size_t line, std::string_view problem)
    : std::runtime_error(listName + ": line " + std::to_string(line) + " " + std::string(problem)),
      m_line(line)
{
}

std::vector<std::string> parseList(std::string_view text, std::string_view folder,
                                   const std::string& listName)
{
    // Removed before the first line is cut, or a '#' behind it would not be at the front of that
    // line and the comment would be taken for a path.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> paths;
    std::size_t number = 0;
    while (!text.empty()) {
        // The last line may lack its line break; find then gives npos, which min turns into the
        // rest of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before anything is skipped, so a reported number matches the line in the file.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A NUL byte is UTF-8 too, but no path can hold one.
        if (line.find('\0') != std::string_view::npos)
            throw ListError(listName, number, "holds a NUL byte");
        if (!isUtf8(line))
            throw ListError(listName, number, "is not UTF-8");
        if (isBlank(line) || line.front() == '#')
            continue;
        // Comes after the test for '#', so "./#a" names the file "#a". The size limit keeps "./"
        // itself from becoming empty.
        while (line.size() > 2 && line.starts_with("./"))
            line.remove_prefix(2);
        // In the list "sub/l.txt" the line "a.css" becomes "sub/a.css". With an empty folder, as
        // for standard input, it stays "a.css".
        const bool fromFolder = !folder.empty() && platform::isRelative(line);
        paths.push_back(platform::nativePath(fromFolder ? platform::joinPath(folder, line)
                                                        : std::string(line)));
    }
    return paths;
}

std::vector<std::string> readList(const std::string& path)
{
    if (path == kStandardInputPath) {
        const std::string name(kStandardInputName);
        return parseList(platform::readStandardInput(), {}, name);
    }
    platform::File file;
    if (!file.openRead(path))
        file.throwOpenError();
    std::string text(file.length(), '\0');
    // Cuts the text to what was read; leftover NUL bytes would make parseList throw.
    text.resize(file.read(text.data(), text.size()));
    file.close();
    return parseList(text, folderOf(path), path);
}

std::string listText(std::string_view listPath, std::span<const std::string> paths)
{
    const std::string_view folder = folderOf(listPath);
    const std::string listName(listPath);
    std::string text;
    for (std::size_t row = 0; row < paths.size(); ++row) {
        const std::string& path = paths[row];
        if (const std::string_view problem = problemWriting(path); !problem.empty())
            throw ListError(listName, row + 1, problem);
        // An empty result leaves the path as given. Otherwise the part inside the folder is
        // written with '/' between names, which parseList passes through nativePath again.
        std::string line(platform::pathInside(path, folder));
        if (line.empty())
            line = path;
        else
            std::replace_if(line.begin(), line.end(), platform::isSeparator, '/');
        // Read back, such a line would be skipped.
        if (platform::isRelative(line) && (isBlank(line) || line.front() == '#'))
            line.insert(0, "./");
        text += line;
        text += '\n';
    }
    return text;
}

void writeList(const std::string& path, std::span<const std::string> paths)
{
    // Made before the replacement is begun, so a path that cannot be written throws while the list
    // is still untouched.
    const std::string text = listText(path, paths);
    platform::FileReplacement list(path);
    list.reserve(text.size());
    list.write(text.data(), text.size());
    list.commit();
}

}  // namespace filelist
