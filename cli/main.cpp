// quorvane-pack: the image packer for scripts and build systems.

#include <array>
#include <string>

#include "cli/command.h"
#include "res/version.h"

namespace cli {
namespace {

// One row gives a command both its dispatch in run and its place in the help, which lists the rows
// in this order. The line breaks inside a summary carry six spaces of their own, to match the
// indent printHelp puts before its first line.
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

// Decides by the first argument alone. A command's name is compared whole, so "ext" does not stand
// for "extract".
int run(std::span<const std::string_view> args)
{
    // Has to come before the tests below, which read args[0].
    if (args.empty())
        throw UsageError("no command given");
    // Recognised in first place only: "create --help" reaches the parser of create, whose table
    // has no such option, and ends as "unknown option --help".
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
    // The command's name is cut off before the call: for "list a.bin", runList sees the single
    // argument "a.bin", which imageOperand then counts as the one operand.
    for (const Command& command : kCommands) {
        if (command.name == args[0])
            return command.run(args.subspan(1));
    }
    // Options that are not known here end up in this report too: "-v" gives "unknown command
    // '-v'".
    throw UsageError("unknown command '" + std::string(args[0]) + "'");
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv)
{
    return cli::runProgram(argc, argv, cli::run);
}
