/*
 * Appends picks as rows that each keep their own folder, and words what a row shows.
 */
#include "window/file_list.h"

namespace window {

std::string listText(const ListedFile& file)
{
    return "/" + file.name;
}

std::size_t FileList::add(const PickedFiles& picked)
{
    const std::size_t first = m_rows.size();
    m_rows.reserve(first + picked.names.size());
    for (const std::string& name : picked.names)
        m_rows.push_back({picked.folder, name});
    // A pick without names or folder leaves the earlier output folder standing.
    if (!picked.names.empty() && !picked.folder.empty())
        m_outputFolder = picked.folder;
    return first;
}

}  // namespace window
