/*
 * Loads an image for the commands that read one back and renders its layout as text.
 */
#include "cli/listing.h"

#include <cstdio>
#include <utility>

#include "cli/command.h"
#include "platform/file_error.h"

namespace cli {

// The members are initialised in the order of their declaration, which matters here: the path is
// moved in before the file is read by it, and the bytes are in place before the parse that views
// them.
LoadedImage::LoadedImage(std::string path)
    : m_path(std::move(path)),
      m_file(image::readImageFile(m_path)),
      m_parsed(image::parseImage(m_file))
{
}

int LoadedImage::refuse() const
{
    report(m_path + ": " + m_parsed.problem);
    return kExitRefused;
}

std::string imageOperand(const Arguments& arguments)
{
    if (arguments.operands.size() != 1)
        throw UsageError(arguments.operands.empty() ? "no image given"
                                                    : "only one image may be given");
    return arguments.operands.front();
}

std::string layoutText(const image::Image& image)
{
    std::string text;
    // Holds just the numbers and fixed words of a line. Names are appended to text directly, so
    // their length is not bound by this size.
    char line[128];
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        std::snprintf(line, sizeof line, "%2zu %7u %7u  ", i, entry.offset, entry.length);
        (text += line) += platform::escapeName(entry.name);
        text += '\n';
    }
    std::snprintf(line, sizeof line, "%u bytes in the image, %u used by files, %u left of %zu\n",
                  image.length, image.bytesUsedByFiles(), image.bytesLeft(), image::kImageCapacity);
    return text += line;
}

}  // namespace cli
