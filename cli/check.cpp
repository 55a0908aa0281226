#include <array>
#include <iostream>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/packing.h"
#include "platform/file_error.h"

namespace cli {

namespace {

// The device looks a name up from the first entry on, so a later entry of the same name is
// never found.
void warnOfSameNames(const image::Image& image)
{
    for (std::size_t later = 1; later < image.entries.size(); ++later) {
        for (std::size_t first = 0; first < later; ++first) {
            if (image.entries[first].name == image.entries[later].name) {
                report("warning: entries " + std::to_string(first) + " and " +
                       std::to_string(later) + " are both named " +
                       platform::escapeName(image.entries[later].name) +
                       "; the device finds only entry " + std::to_string(first));
                break;
            }
        }
    }
}

}  // namespace

int runCheck(std::span<const std::string_view> args)
{
    constexpr std::array options{kFilesFromOption};
    const std::vector<image::ImageSource> sources = inputFiles(parseArguments(args, options), 0);
    static std::uint8_t buffer[image::kImageCapacity];
    if (const int code = runBuild([&] { return image::buildImage(sources, buffer); });
        code != kExitSuccess)
        return code;
    // Shown through the reader, so the layout is the one a reader of create's file finds.
    const image::ParsedImage parsed = image::parseBuiltImage(buffer);
    if (!parsed.valid()) {
        report("the image would not be valid: " + parsed.problem);
        return kExitRefused;
    }
    printLayout(std::cout, parsed.image);
    warnOfSameNames(parsed.image);
    return kExitSuccess;
}

}  // namespace cli
