#include "cli/packing.h"

#include "cli/command.h"
#include "platform/file_error.h"
#include "platform/path.h"

namespace cli {

std::optional<std::vector<image::ImageSource>> fileOperands(std::span<const std::string_view> args,
                                                            std::string* output)
{
    std::vector<image::ImageSource> sources;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && output && (arg == "-o" || arg == "--output")) {
            if (++i == args.size()) {
                usageError("option -o needs a file name");
                return std::nullopt;
            }
            *output = args[i];
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            usageError("unknown option " + std::string(arg));
            return std::nullopt;
        } else {
            const std::string path(arg);
            sources.push_back({std::string(platform::baseName(path)), path});
        }
    }
    if (sources.empty()) {
        usageError("no input files");
        return std::nullopt;
    }
    return sources;
}

int runBuild(const std::function<image::BuildCheck()>& build)
{
    try {
        const image::BuildCheck check = build();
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
