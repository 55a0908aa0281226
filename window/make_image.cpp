/*
 * Turns the rows of the list into named sources, passes them with the caller's buffer to the
 * packer, and returns the message its check gives.
 */
#include "window/make_image.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/path.h"

namespace window {

std::string_view makeImage(std::span<const ListedFile> files, const std::string& outputFolder,
                           image::ImageBuffer image, const image::Progress& progress)
{
    std::vector<image::ImageSource> sources;
    sources.reserve(files.size());
    for (const ListedFile& file : files) {
        const std::string text = listText(file);
        std::string name;
        std::copy_if(text.begin(), text.end(), std::back_inserter(name),
                     [](char c) { return c != '/'; });
        // The path is built from the stripped name, and before `name` is moved away below. A row
        // with an empty folder keeps the bare name, which is read from the current directory.
        std::string path = file.folder.empty() ? name : platform::joinPath(file.folder, name);
        sources.push_back({std::move(name), std::move(path)});
    }
    const std::string output = outputFolder.empty()
                                   ? std::string(kImageFileName)
                                   : platform::joinPath(outputFolder, kImageFileName);
    return image::checkMessage(image::packImage(sources, image, output, progress));
}

}  // namespace window
