/*
 * Packs the named files into one image, sent to a file or to standard output. The output is
 * settled first, so a bad target ends the command before inputFiles reads a list. Both ways of
 * building then go through runBuild, which turns the check's result into the exit code.
 */
#include <array>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/packing.h"
#include "platform/process.h"
#include "platform/replacement.h"

namespace cli {

int runCreate(std::span<const std::string_view> args)
{
    constexpr std::array options{Option{'o', "output", "option -o needs a file name"},
                                 kFilesFromOption};
    const Arguments arguments = parseArguments(args, options);
    const std::string output = arguments.values[0].value_or("a.bin");
    if (output.empty())
        throw UsageError("option -o needs a file name");
    // "-" is standard output, as for other tools, but an image is no text to show.
    const bool toStandardOutput = output == "-";
    if (toStandardOutput && platform::standardOutputIsTerminal())
        throw UsageError("standard output is a terminal; redirect it to write the image there");
    // The 1 is the index of kFilesFromOption in the table above, as 0 is that of -o; reordering
    // the table means changing both.
    const std::vector<image::ImageSource> sources = inputFiles(arguments, 1);
    static std::uint8_t buffer[image::kImageCapacity];
    if (!toStandardOutput)
        return runBuild([&] { return image::packImage(sources, buffer, output, {}); });
    return runBuild([&] {
        // Standard output is opened only once the check says Fits, so refused input puts no bytes
        // there.
        const image::BuildCheck check = image::buildImage(sources, buffer);
        if (check == image::BuildCheck::Fits) {
            platform::FileReplacement out(platform::FileReplacement::StandardOutput{});
            image::writeImage(buffer, out, {});
        }
        return check;
    });
}

}  // namespace cli
