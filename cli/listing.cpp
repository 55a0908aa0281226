#include "cli/listing.h"

#include <cstdio>

#include "cli/command.h"
#include "platform/file_error.h"

namespace cli {

std::optional<int> loadImage(const std::string& path, LoadedImage& loaded)
{
    try {
        loaded.file = image::readImageFile(path);
    } catch (const platform::FileException& error) {
        report(error.what());
        return kExitFileError;
    }
    loaded.parsed = image::parseImage(loaded.file);
    if (!loaded.parsed.valid()) {
        report(path + ": " + loaded.parsed.problem);
        return kExitRefused;
    }
    return std::nullopt;
}

std::optional<int> loadImageOperand(std::span<const std::string_view> args, std::string& path,
                                    LoadedImage& loaded)
{
    if (!args.empty() && args.front() == "--")
        args = args.subspan(1);
    else if (!args.empty() && args.front().size() > 1 && args.front().front() == '-')
        return usageError("unknown option " + std::string(args.front()));
    if (args.size() != 1)
        return usageError(args.empty() ? "no image given" : "only one image may be given");
    path = args.front();
    return loadImage(path, loaded);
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
