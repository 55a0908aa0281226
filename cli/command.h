#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

namespace cli {

// Exit codes of quorvane-pack.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;  // a check refused the input, or an image is not valid
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFileError = 3;

// A command line that cannot be carried out as given; what() is the report. Thrown before a
// command has done anything, and reported with the hint to --help at the top of main.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One subcommand: its arguments are those after its name. It returns the exit code; a file
// it cannot read or write ends it with platform::FileException, reported at the top of main.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(std::span<const std::string_view> args);
};

// Prints "quorvane-pack: <text>" to stderr.
void report(std::string_view text);

// Writes `text` to standard output, buffered until main flushes it. The tool writes through C
// stdio, not iostream, so that starting it sets up no stream or locale.
void print(std::string_view text);

// The top of quorvane-pack and of the serve program it hands `serve` to: prepares the
// standard streams and the signals, passes `run` the arguments after the program's name and
// reports what it throws (a usage error with the hint to --help, a file error, running out of
// memory) with its exit code. Returns the exit code.
int runProgram(int argc, char** argv, int (*run)(std::span<const std::string_view> args));

int runCreate(std::span<const std::string_view> args);
int runList(std::span<const std::string_view> args);
int runVerify(std::span<const std::string_view> args);
int runExtract(std::span<const std::string_view> args);
int runCheck(std::span<const std::string_view> args);
// Hands the arguments to quorvane-serve, the program that serves an image over HTTP: it is
// kept apart so that the packer, which build steps start once per image, carries no HTTP
// server.
int runServe(std::span<const std::string_view> args);

}  // namespace cli
