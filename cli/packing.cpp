/*
 * Collects the input files of a build and turns the build's outcome into a report and an exit
 * code.
 */
#include "cli/packing.h"

#include "cli/command.h"
#include "filelist/list_file.h"
#include "platform/path.h"

namespace cli {

std::vector<image::ImageSource> inputFiles(const Arguments& arguments, std::size_t listOption)
{
    std::vector<image::ImageSource> sources;
    const auto add = [&](const std::string& path) {
        sources.push_back({std::string(platform::baseName(path)), path});
    };
    // With "a -T l b", the files that l names go between a and b.
    for (const Operand& given : arguments.inOrder) {
        if (given.option == listOption) {
            for (const std::string& path : filelist::readList(given.text))
                add(path);
        } else {
            add(given.text);
        }
    }
    // Tested after the lists are read, because a list may hold nothing but comments and blank
    // lines.
    if (sources.empty())
        throw UsageError("no input files");
    return sources;
}

int runBuild(const std::function<image::BuildCheck()>& build)
{
    const image::BuildCheck check = build();
    if (check != image::BuildCheck::Fits) {
        report(image::checkMessage(check));
        return kExitRefused;
    }
    return kExitSuccess;
}

}  // namespace cli
