#include "cli/listing.h"

#include <cstdio>
#include <utility>

#include "cli/command.h"
#include "platform/file_error.h"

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

void printLayout(std::ostream& out, const image::Image& image)
{
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        char columns[64];
        std::snprintf(columns, sizeof columns, "%2zu %7u %7u  ", i, entry.offset, entry.length);
        out << columns << platform::escapeName(entry.name) << '\n';
    }
    out << image.length << " bytes in the image, " << image.bytesUsedByFiles() << " used by files, "
        << image.bytesLeft() << " left of " << image::kImageCapacity << '\n';
}

}  // namespace cli
