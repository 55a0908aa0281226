#pragma once

#include <span>
#include <string_view>

namespace res {

// One image of an icon: its width and height in pixels, and where the resource system keeps it.
struct IconImage {
    int size;
    std::string_view path;
};

// The images of icon `id`, smallest first; empty when there is no such icon.
std::span<const IconImage> iconImages(int id) noexcept;

}  // namespace res
