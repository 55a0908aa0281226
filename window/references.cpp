/*
 * Builds the one-line summary of references between listed files that would not be found.
 * referenceSummary pairs each file's name with its contents, read by readStart only where
 * isChecked picks the name, and hands the pairs to refcheck::checkReferences. The findings that
 * come back are reduced to a count and the first of them.
 */
#include "window/references.h"

#include <algorithm>
#include <vector>

#include "image/layout.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/path.h"
#include "refcheck/references.h"

namespace window {

namespace {

bool isChecked(const std::string& name)
{
    // Lower-cases ASCII letters alone, so "INDEX.HTM" is checked and "index.html.bak" is not,
    // while bytes outside A to Z stay as they are.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".css");
}

// The first bytes of the file, at most an image's worth; empty when it cannot be read.
std::string readStart(const ListedFile& file)
{
    const std::string path =
        file.folder.empty() ? file.name : platform::joinPath(file.folder, file.name);
    std::string contents(image::kImageCapacity, '\0');
    try {
        platform::File opened;
        if (!opened.openRead(path))
            return {};
        std::size_t size = 0;
        // A read may return less than was asked for, so reading goes on until the buffer is full
        // or a read gives 0 bytes.
        while (size < contents.size()) {
            const std::size_t got = opened.read(contents.data() + size, contents.size() - size);
            if (got == 0)
                break;
            size += got;
        }
        contents.resize(size);
    } catch (const platform::FileException&) {
        return {};
    }
    return contents;
}

}  // namespace

std::string referenceSummary(std::span<const ListedFile> files)
{
    // The contents live here while the check views them.
    std::vector<std::string> contents;
    // Without the reserve, a later push_back could reallocate and move the strings, leaving the
    // views already in packed dangling.
    contents.reserve(files.size());
    std::vector<refcheck::PackedFile> packed;
    for (const ListedFile& file : files) {
        contents.push_back(isChecked(file.name) ? readStart(file) : std::string());
        packed.push_back({file.name, contents.back(), {}});
    }
    const std::vector<refcheck::Finding> findings = refcheck::checkReferences(packed);
    if (findings.empty())
        return {};
    const refcheck::Finding& first = findings.front();
    const std::string where = platform::escapeName(first.file) + ":" + std::to_string(first.line) +
                              " \"" + platform::escapeName(first.reference) + "\"";
    if (findings.size() == 1)
        return "1 reference would not be found: " + where;
    return std::to_string(findings.size()) + " references would not be found, the first " + where;
}

}  // namespace window
