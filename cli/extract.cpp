#include <filesystem>
#include <string>

#include "cli/command.h"
#include "cli/listing.h"
#include "platform/file_error.h"
#include "platform/replacement.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

enum class Placed { Written, Refused };

// Writes one entry as a new file, or as a whole new version of a regular file, in `folder`.
// Whatever already stands at the name and is not a regular file is left alone, a symbolic
// link included: following it could write outside the folder.
Placed placeEntry(const fs::path& folder, const std::string& where, const std::string& shown,
                  const image::ImageEntry& entry, std::span<const std::uint8_t> contents,
                  bool force)
{
    const fs::path target = folder / entry.name;
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(target, error);
    if (fs::exists(existing)) {
        if (fs::is_symlink(existing)) {
            report(where + shown + " is a symbolic link; it is neither followed nor replaced");
            return Placed::Refused;
        }
        if (!fs::is_regular_file(existing)) {
            report(where + shown + " exists and is not a regular file");
            return Placed::Refused;
        }
        if (!force) {
            report(where + shown + " already exists; use --force to overwrite it");
            return Placed::Refused;
        }
    } else if (existing.type() != fs::file_type::not_found) {
        throw platform::FileException(platform::causeFromErrno(error.value()), target.string());
    }
    // Put in place by rename, which never follows a link that appears at the name meanwhile;
    // without --force, only while the name is still free.
    platform::FileReplacement output(target.string());
    output.write(contents.data(), contents.size());
    if (force) {
        output.commit();
    } else if (!output.commitIfAbsent()) {
        report(where + shown + " already exists; use --force to overwrite it");
        return Placed::Refused;
    }
    return Placed::Written;
}

}  // namespace

int runExtract(std::span<const std::string_view> args)
{
    std::string imagePath;
    std::string folderArg = ".";
    bool folderGiven = false;
    bool force = false;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "-C") {
            if (++i == args.size())
                return usageError("option -C needs a folder");
            folderArg = args[i];
            folderGiven = true;
        } else if (options && arg == "--force") {
            force = true;
        } else if (options && arg.size() > 1 && arg.front() == '-') {
            return usageError("unknown option " + std::string(arg));
        } else if (!imagePath.empty()) {
            return usageError("only one image may be given");
        } else {
            imagePath = arg;
        }
    }
    if (imagePath.empty())
        return usageError("no image given");

    // An image that is not valid is not trusted for any of its entries.
    LoadedImage loaded;
    if (const std::optional<int> failed = loadImage(imagePath, loaded))
        return *failed;
    const image::Image& image = loaded.parsed.image;

    std::error_code error;
    const fs::file_status info = fs::status(folderArg, error);
    if (!fs::exists(info)) {
        report(platform::fileErrorText(platform::causeFromErrno(error.value()), folderArg));
        return kExitFileError;
    }
    if (!fs::is_directory(info)) {
        report(folderArg + " is not a folder");
        return kExitFileError;
    }
    // Resolved once, so that every name is joined to the folder the user meant.
    const fs::path folder = fs::canonical(folderArg, error);
    if (error) {
        report(platform::fileErrorText(platform::causeFromErrno(error.value()), folderArg));
        return kExitFileError;
    }

    bool refused = false;
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
        const image::ImageEntry& entry = image.entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        const std::string_view unsafe = image::unsafeNameReason(entry.name);
        if (!unsafe.empty()) {
            report(where + "refused the name \"" + escapeName(entry.name) +
                   "\": " + std::string(unsafe));
            refused = true;
            continue;
        }
        const std::string shown = folderGiven
                                      ? (fs::path(folderArg) / escapeName(entry.name)).string()
                                      : escapeName(entry.name);
        try {
            if (placeEntry(folder, where, shown, entry, image.contents(entry), force) ==
                Placed::Refused)
                refused = true;
        } catch (const platform::FileException& failure) {
            report(failure.what());
            return kExitFileError;
        }
    }
    return refused ? kExitRefused : kExitSuccess;
}

}  // namespace cli
