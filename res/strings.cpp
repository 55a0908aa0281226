#include "res/strings.h"

#include "res/resource.h"

namespace res {

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

constexpr StringEntry kStringTable[] = {
    {IDS_ABOUT_MENU, "&About Quorvane..."},
};

}  // namespace

std::string_view loadString(int id) noexcept
{
    for (const StringEntry& entry : kStringTable) {
        if (entry.id == id)
            return entry.text;
    }
    return {};
}

}  // namespace res
