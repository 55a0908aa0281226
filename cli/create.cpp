#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "image/build.h"
#include "platform/file_error.h"

namespace cli {

int runCreate(std::span<const std::string_view> args)
{
    std::string output = "a.bin";
    std::vector<image::ImageSource> sources;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-o" || arg == "--output")) {
            if (++i == args.size())
                return usageError("option -o needs a file name");
            output = args[i];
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
        const image::BuildCheck check = image::packImage(sources, buffer, output, {});
        if (check != image::BuildCheck::Fits) {
            report(image::checkMessage(check));
            return kExitRefused;
        }
    } catch (const platform::FileException& error) {
        report(error.what());
        return kExitFileError;
    }
    return kExitSuccess;
}

}  // namespace cli
