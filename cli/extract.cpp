#include <array>
#include <string>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "platform/entry_name.h"
#include "platform/file_error.h"
#include "platform/folder.h"
#include "platform/path.h"
#include "platform/replacement.h"

namespace cli {

namespace {

enum class Placed { Written, Refused };

// Writes one entry as a new file, or as a whole new version of a regular file, in `folder`.
// Whatever already stands at the name and is not a regular file is left alone, a symbolic
// link included: following it could write outside the folder. So is a file that may not be
// written: like every refusal, it is reported and the other entries still go in.
Placed placeEntry(const platform::Folder& folder, const std::string& where,
                  const std::string& shown, const image::ImageEntry& entry,
                  std::span<const std::uint8_t> contents, bool force)
{
    const platform::EntryKind kind = folder.entryKind(entry.name);
    switch (kind) {
    case platform::EntryKind::Missing: break;
    case platform::EntryKind::Link:
        report(where + shown + " is a symbolic link; it is neither followed nor replaced");
        return Placed::Refused;
    case platform::EntryKind::Other:
        report(where + shown + " exists and is not a regular file");
        return Placed::Refused;
    case platform::EntryKind::RegularFile:
    case platform::EntryKind::ReadOnlyFile:
        if (!force) {
            report(where + shown + " already exists; use --force to overwrite it");
            return Placed::Refused;
        }
        if (kind == platform::EntryKind::ReadOnlyFile) {
            report(where + platform::fileErrorText(platform::FileCause::AccessDenied,
                                                   folder.pathOf(entry.name)));
            return Placed::Refused;
        }
        break;
    }
    // Everything from here on is done in the folder opened, never by its path. Put in place by
    // rename, which never follows a link that appears at the name meanwhile; without --force,
    // only while the name is still free.
    platform::FileReplacement output(folder, entry.name);
    output.write(contents.data(), contents.size());
    if (force) {
        output.commit();
    } else if (!output.commitIfAbsent()) {
        report(where + shown + " already exists; use --force to overwrite it");
        return Placed::Refused;
    }
    return Placed::Written;
}

// Whether a file error stops every later entry too, rather than only the one it struck.
bool endsTheRun(platform::FileCause cause)
{
    switch (cause) {
    case platform::FileCause::DiskFull:
    case platform::FileCause::DirectoryFull:
    case platform::FileCause::HardwareIo:
    case platform::FileCause::TooManyOpenFiles: return true;
    default: return false;
    }
}

}  // namespace

int runExtract(std::span<const std::string_view> args)
{
    enum { kFolder, kForce };
    constexpr std::array options{Option{'C', {}, "option -C needs a folder"},
                                 Option{0, "force", {}}};
    const Arguments arguments = parseArguments(args, options);
    const bool folderGiven = arguments.given(kFolder);
    const std::string folderArg = arguments.values[kFolder].value_or(".");
    const bool force = arguments.given(kForce);

    // An image that is not valid is not trusted for any of its entries.
    const LoadedImage loaded(imageOperand(arguments));
    if (!loaded.valid())
        return loaded.refuse();
    const image::Image& image = loaded.image();

    platform::Folder folder;
    if (!folder.open(folderArg)) {
        report(folderArg + " is not a folder");
        return kExitFileError;
    }

    // Each entry refused, or failing on its own, is reported and the rest still written; a
    // fault of the folder itself or of the device under it ends the command.
    bool refused = false;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        const std::string_view unsafe = platform::unsafeNameReason(entry.name);
        if (!unsafe.empty()) {
            report(where + "refused the name \"" + platform::escapeName(entry.name) +
                   "\": " + std::string(unsafe));
            refused = true;
            continue;
        }
        const std::string shown =
            folderGiven ? platform::joinPath(folderArg, platform::escapeName(entry.name))
                        : platform::escapeName(entry.name);
        try {
            if (placeEntry(folder, where, shown, entry, image.contents(entry), force) ==
                Placed::Refused)
                refused = true;
        } catch (const platform::FileException& error) {
            if (endsTheRun(error.cause()))
                throw;
            report(where + error.what());
            refused = true;
        }
    }
    return refused ? kExitRefused : kExitSuccess;
}

}  // namespace cli
