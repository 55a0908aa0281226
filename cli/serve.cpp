#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "platform/file_error.h"
#include "platform/path.h"
#include "platform/process.h"

namespace cli {

// Where quorvane-serve is looked for, in the folder of quorvane-pack's own file, as the system
// tells it: beside it (a build folder, the Windows folder), then where an install puts it
// (QUORVANE_SERVE_INSTALLED, relative to that folder; empty where it goes beside).
int runServe(std::span<const std::string_view> args)
{
    const std::string file = platform::programFile();
    // The folder with its last separator, after which joinPath adds none.
    const std::string_view folder =
        std::string_view(file).substr(0, file.size() - platform::baseName(file).size());
    std::vector<std::string> places{platform::joinPath(folder, QUORVANE_SERVE_NAME)};
    if constexpr (sizeof QUORVANE_SERVE_INSTALLED > 1)
        places.push_back(platform::joinPath(
            folder, platform::nativePath(QUORVANE_SERVE_INSTALLED "/" QUORVANE_SERVE_NAME)));
    const std::vector<std::string> arguments(args.begin(), args.end());
    for (const std::string& place : places) {
        try {
            return platform::handOver(place, arguments);
        } catch (const platform::FileException& error) {
            if (error.cause() != platform::FileCause::NotFound)
                throw;
        }
    }
    std::string looked = places.front();
    for (std::size_t i = 1; i < places.size(); ++i)
        looked += " and " + places[i];
    report("cannot serve: " QUORVANE_SERVE_NAME " was not found (looked for " + looked + ")");
    return kExitFileError;
}

}  // namespace cli
