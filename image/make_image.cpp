/*
 * Turns the rows of a window's file list into build sources, packs them in list order and returns
 * the message for the outcome.
 */
#include "image/make_image.h"

#include <utility>
#include <vector>

#include "platform/path.h"

namespace image {

std::string_view makeImage(std::span<const ListedFile> files, ImageBuffer image,
                           const Progress& progress)
{
    std::vector<ImageSource> sources;
    sources.reserve(files.size());
    for (const ListedFile& file : files) {
        ImageSource source = sourceFromListText(file.text);
        // Without a folder the path stays as sourceFromListText set it.
        if (!file.folder.empty())
            source.path = platform::joinPath(file.folder, source.name);
        sources.push_back(std::move(source));
    }
    return checkMessage(packImage(sources, image, std::string(kImageFileName), progress));
}

}  // namespace image
