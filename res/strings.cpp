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
    {IDS_OUT_OF_MEMORY, "Out of memory."},
    {IDS_HELP_FAILED, "Failed to launch help."},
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
