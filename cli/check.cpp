#include <array>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/packing.h"
#include "platform/file_error.h"
#include "refcheck/references.h"

namespace cli {

namespace {

constexpr std::array kCheckOptions{kFilesFromOption, Option{0, "strict", {}}};
constexpr std::size_t kFilesFrom = 0;
constexpr std::size_t kStrict = 1;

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

// The references between the packed files that the device could not answer, named by the
// paths the user gave; returns how many there are.
std::size_t reportReferences(const image::Image& image,
                             const std::vector<image::ImageSource>& sources)
{
    std::vector<refcheck::PackedFile> files;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const std::span<const std::uint8_t> contents = image.contents(image.entries[i]);
        files.push_back({image.entries[i].name,
                         {reinterpret_cast<const char*>(contents.data()), contents.size()},
                         sources[i].path});
    }
    const std::vector<refcheck::Finding> findings = refcheck::checkReferences(files);
    for (const refcheck::Finding& finding : findings)
        report(refcheck::describe(finding, platform::escapeName));
    return findings.size();
}

}  // namespace

int runCheck(std::span<const std::string_view> args)
{
    const Arguments arguments = parseArguments(args, kCheckOptions);
    const std::vector<image::ImageSource> sources = inputFiles(arguments, kFilesFrom);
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
    warnOfSameNames(parsed.image);
    const std::size_t findings = reportReferences(parsed.image, sources);
    return findings > 0 && arguments.given(kStrict) ? kExitRefused : kExitSuccess;
}

}  // namespace cli
