#include "res/icons.h"

#include "res/resource.h"

namespace res {

namespace {

// 16 colours each; the paths are those res/CMakeLists.txt compiles the images in under.
constexpr IconImage kAppIcon[] = {
    {16, ":/icons/quorvane-16.png"},
    {32, ":/icons/quorvane-32.png"},
};

}  // namespace

std::span<const IconImage> iconImages(int id) noexcept
{
    if (id == IDI_APP)
        return kAppIcon;
    return {};
}

}  // namespace res
