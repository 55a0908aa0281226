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

namespace cli {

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

int runProgram(int argc, char** argv, int (*run)(std::span<const std::string_view> args))
{
    platform::prepareStandardStreams();
    platform::installSignalHandling();
    try {
        const std::vector<std::string> arguments = platform::arguments(argc, argv);
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        const int code = run(views);
        // A listing that never reached its reader (a full disk, a closed pipe) is no success.
        platform::flushStandardOutput();
        return code;
    } catch (const UsageError& error) {
        report(error.what());
        std::fputs("Try 'quorvane-pack --help' for more information.\n", stderr);
        return kExitUsage;
    } catch (const filelist::ListError& error) {
        // The line is the user's to mend; the command line was right.
        report(error.what());
        return kExitUsage;
    } catch (const platform::FileException& error) {
        report(error.what());
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        // Whatever the command had begun is undone by now: nothing is written until an image
        // is whole, and its temporary file went with the stack.
        report("Out of memory.");
        return kExitFileError;
    }
}

}  // namespace cli
