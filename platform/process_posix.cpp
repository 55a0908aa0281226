#include "process.h"

#include <unistd.h>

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

}  // namespace platform
