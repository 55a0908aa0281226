#pragma once

#include <span>
#include <string_view>

namespace cli {

// Exit codes of quorvane-pack.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;  // a check refused the input, or an image is not valid
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFileError = 3;

// One subcommand: its arguments are those after its name.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(std::span<const std::string_view> args);
};

// Prints "quorvane-pack: <text>" to stderr.
void report(std::string_view text);

// Reports a usage error and returns kExitUsage.
int usageError(std::string_view text);

int runCreate(std::span<const std::string_view> args);
int runList(std::span<const std::string_view> args);
int runVerify(std::span<const std::string_view> args);
int runExtract(std::span<const std::string_view> args);
int runCheck(std::span<const std::string_view> args);

}  // namespace cli
