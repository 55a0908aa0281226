#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "hex.h"

namespace testing_support {

// `count` bytes that differ from file to file (by `seed`) and from the fill byte's pattern.
Bytes pattern(std::size_t count, unsigned seed);

// The file name spelt by the UTF-8 bytes `name`, as the packer takes names on every platform;
// a path made straight from a std::string reads it in the C locale on Windows.
std::filesystem::path utf8Path(std::string_view name);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

// Makes `link` a symbolic link to `target` (a folder when `toFolder`). False where this system
// makes none: wine's CreateSymbolicLinkW does nothing, and Windows makes one only for an
// administrator or in developer mode.
bool makeSymlink(const std::string& target, const std::string& link, bool toFolder = false);
inline constexpr const char* kNoSymlinks =
    "no symbolic links here: wine makes none (its CreateSymbolicLinkW does nothing), Windows "
    "only for an administrator or in developer mode";

// Names in `folder`, sorted; shows a temporary file left behind.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

// Each test runs in a fresh folder of its own, made the current directory, as the window's
// builds do; the folder and the old current directory are restored afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder() const { return m_folder; }
    // The absolute path of `name` in the folder, as file reports show it (on Windows with "\").
    std::string absolute(const std::string& name) const
    {
        return (m_folder / name).make_preferred().string();
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

#ifdef _WIN32
// Whether this Windows program runs under wine, which differs from Windows where a test says.
bool underWine();
#else
// Runs `body` in a child process, as the unprivileged user "nobody" when the tests run as root,
// so that permission faults show up as they do for a user. Returns what the child wrote to
// `out` in `body` (its result), or "child failed" when it did not end normally.
std::string runInChild(bool dropRoot, const std::function<std::string()>& body);
#endif

// What a program run printed and how it ended.
struct RunResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` in the current directory, its standard input the file
// `stdinPath` (none when empty). Its standard output goes to `stdoutPath` when one is given
// (and `out` stays empty). On Windows the arguments reach the program as UTF-16, quoted so
// that its C runtime splits them back.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath = {}, const std::string& stdinPath = {});

}  // namespace testing_support
