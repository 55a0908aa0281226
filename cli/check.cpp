#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/packing.h"

namespace cli {

int runCheck(std::span<const std::string_view> args)
{
    const std::vector<image::ImageSource> sources = fileOperands(parseArguments(args, {}).operands);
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
    print(layoutText(parsed.image));
    return kExitSuccess;
}

}  // namespace cli
