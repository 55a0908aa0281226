/*
 * Finds a text by scanning a constant table, expanded from an included list, front to back, so the
 * first of two equal ids wins.
 */
#include "res/strings.h"

#include "res/resource.h"

namespace res {

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

constexpr StringEntry kStringTable[] = {
#define QUORVANE_STRING(name, id, text) {name, text},
#include "res/string_table.def"
#undef QUORVANE_STRING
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
