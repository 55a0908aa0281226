#include "process.h"

#include <unistd.h>

#include <cerrno>

#include "errno_cause.h"

namespace platform {

std::vector<std::string> arguments(int argc, char** argv)
{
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
            if (errno == EINTR)
                continue;
            throw FileException(causeFromErrno(errno), "standard input");
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace platform
