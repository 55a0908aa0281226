/*
 * Gives the program its arguments, standard input and own file path through POSIX calls, and can
 * replace it with another program. Failed system calls become a FileException whose cause is taken
 * from errno. The functions share no state.
 */
#include "process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "errno_cause.h"

namespace platform {

std::vector<std::string> arguments(int argc, char** argv)
{
    // With argc 0 both ends are argv, so the result is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepareStandardStreams()
{
    // The streams already carry bytes as written.
}

bool standardOutputIsTerminal() noexcept
{
    return ::isatty(STDOUT_FILENO) == 1;
}

std::string readStandardInput()
{
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0)
            return text;
        if (got < 0) {
            // A signal arrived before any byte was read, so nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            throw FileException(causeFromErrno(errno), "standard input");
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

std::string programFile()
{
    constexpr const char* kOwnFile = "/proc/self/exe";
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(kOwnFile, path.data(), path.size());
        if (length < 0)
            throw FileException(causeFromErrno(errno), kOwnFile);
        // readlink cuts a long path short without an error, so a full buffer may hold only part of
        // it. A 300-byte path fills 256, then fits in 512.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    return path;
}

int handOver(const std::string& path, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null.
    argv.push_back(nullptr);
    // What stdio holds would be lost with this program.
    std::fflush(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only when execv has failed, with errno still its own.
    throw FileException(causeFromErrno(errno), path);
}

}  // namespace platform
