// quorvane-pack: the image packer for scripts and build systems.

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/command.h"
#include "filelist/list_file.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "res/version.h"

namespace cli {
namespace {

constexpr std::array kCommands{
    Command{"create", "create [-o OUTPUT] {FILE | -T LIST}...",
            "pack FILEs, in order and under their base names, into OUTPUT (default a.bin);\n"
            "      -T (--files-from) LIST packs the files LIST names, one a line, in its place\n"
            "      (- reads the list from standard input)",
            runCreate},
    Command{"check", "check [--strict] {FILE | -T LIST}...",
            "apply create's limits to FILEs and print the layout, writing nothing; then warn\n"
            "      of two entries of the same name and name each reference between them the\n"
            "      device could not answer (--strict: exit 1)",
            runCheck},
    Command{"list", "list IMAGE", "print IMAGE's entries and how full it is", runList},
    Command{"verify", "verify IMAGE",
            "check every rule of the format on IMAGE and name the first one broken", runVerify},
    Command{"extract", "extract IMAGE [-C DIR] [--force]",
            "write IMAGE's files into DIR (default the current folder); an existing file is\n"
            "      replaced only with --force, and an image that is not valid is refused",
            runExtract},
    Command{"serve", "serve IMAGE [--port N] [--bind ADDRESS]",
            "serve IMAGE's files over HTTP as the device does, at http://127.0.0.1:8080/ unless\n"
            "      told otherwise, reading IMAGE again when it changes; Ctrl+C stops",
            runServe},
};

constexpr std::string_view kHelpHead =
    "Usage: quorvane-pack COMMAND [ARGS...]\n"
    "Packs web pages and their assets into a firmware image.\n\n"
    "Commands:\n";
constexpr std::string_view kHelpTail =
    "\nOptions:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n\n"
    "Exit status: 0 success, 1 input refused or image not valid, 2 usage error,\n"
    "3 file error.\n";

void printHelp()
{
    print(kHelpHead);
    for (const Command& command : kCommands) {
        print("  ");
        print(command.usage);
        print("\n      ");
        print(command.summary);
        print("\n");
    }
    print(kHelpTail);
}

int run(const std::vector<std::string_view>& args)
{
    if (args.empty())
        throw UsageError("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp();
        return kExitSuccess;
    }
    if (args[0] == "--version") {
        print("quorvane-pack ");
        print(res::kVersion);
        print("\n");
        return kExitSuccess;
    }
    for (const Command& command : kCommands) {
        if (command.name == args[0])
            return command.run(std::span(args).subspan(1));
    }
    throw UsageError("unknown command '" + std::string(args[0]) + "'");
}

}  // namespace

// Standard error is unbuffered: nothing is allocated, so a report gets out even when memory
// has run out.
void report(std::string_view text)
{
    std::fputs("quorvane-pack: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace cli

int main(int argc, char** argv)
{
    platform::prepareStandardStreams();
    platform::installSignalHandling();
    try {
        const std::vector<std::string> arguments = platform::arguments(argc, argv);
        const int code =
            cli::run(std::vector<std::string_view>(arguments.begin(), arguments.end()));
        // A listing that never reached its reader (a full disk, a closed pipe) is no success.
        platform::flushStandardOutput();
        return code;
    } catch (const cli::UsageError& error) {
        cli::report(error.what());
        std::fputs("Try 'quorvane-pack --help' for more information.\n", stderr);
        return cli::kExitUsage;
    } catch (const filelist::ListError& error) {
        // The line is the user's to mend; the command line was right.
        cli::report(error.what());
        return cli::kExitUsage;
    } catch (const platform::FileException& error) {
        cli::report(error.what());
        return cli::kExitFileError;
    } catch (const std::bad_alloc&) {
        // Whatever the command had begun is undone by now: nothing is written until an image
        // is whole, and its temporary file went with the stack.
        cli::report("Out of memory.");
        return cli::kExitFileError;
    }
}
