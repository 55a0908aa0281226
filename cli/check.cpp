#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/listing.h"
#include "image/build.h"
#include "platform/file_error.h"

namespace cli {

int runCheck(std::span<const std::string_view> args)
{
    std::vector<image::ImageSource> sources;
    bool options = true;
    for (const std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            return usageError("unknown option " + std::string(arg));
        } else {
            const std::string path(arg);
            sources.push_back({std::filesystem::path(path).filename().string(), path});
        }
    }
    if (sources.empty())
        return usageError("no input files");

    static std::uint8_t buffer[image::kImageCapacity];
    try {
        const image::BuildCheck check = image::buildImage(sources, buffer);
        if (check != image::BuildCheck::Fits) {
            report(image::checkMessage(check));
            return kExitRefused;
        }
    } catch (const platform::FileException& error) {
        report(error.what());
        return kExitFileError;
    }
    // Shown through the reader, so the layout is the one a reader of create's file finds.
    const image::ParsedImage parsed = image::parseBuiltImage(buffer);
    if (!parsed.valid()) {
        report("the image would not be valid: " + parsed.problem);
        return kExitRefused;
    }
    printLayout(std::cout, parsed.image);
    return kExitSuccess;
}

}  // namespace cli
