#include "cli/listing.h"

#include <cstdio>
#include <utility>

#include "cli/command.h"

namespace cli {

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

std::string escapeName(std::string_view name)
{
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

void printLayout(std::ostream& out, const image::Image& image)
{
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        char columns[64];
        std::snprintf(columns, sizeof columns, "%2zu %7u %7u  ", i, entry.offset, entry.length);
        out << columns << escapeName(entry.name) << '\n';
    }
    out << image.length << " bytes in the image, " << image.bytesUsedByFiles() << " used by files, "
        << image.bytesLeft() << " left of " << image::kImageCapacity << '\n';
}

}  // namespace cli
