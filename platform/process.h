#pragma once

#include <string>
#include <vector>

// The program's own process: its arguments, its standard streams, its own file and the
// program it hands over to.
namespace platform {

// The arguments after the program's name, in UTF-8. On Windows they come from the UTF-16
// command line, since argv there holds only what the ANSI code page can spell.
std::vector<std::string> arguments(int argc, char** argv);

// Makes standard output and standard error carry the program's bytes unchanged (UTF-8, "\n"
// line ends), so that scripts read on every platform what the program wrote.
void prepareStandardStreams();

// Whether standard output is a terminal (on Windows, a console).
bool standardOutputIsTerminal() noexcept;

// Everything on standard input up to its end, as bytes (no line-end translation). Throws
// FileException naming "standard input" when it cannot be read.
std::string readStandardInput();

// The running program's own file, as the system knows it (never from argv[0] or a search of
// PATH). Throws FileException when the system does not tell it.
std::string programFile();

// Hands the process over to the program file at `path`, which gets `args` after its name,
// exactly, and this process's standard streams and console: on POSIX it replaces this
// program (exec), and returns only by a throw; on Windows it runs as a child that ends with
// this process, this one waits for it and returns its exit code, and Ctrl+C, which the console
// gives the child too, leaves the waiting alone. No shell and no search of PATH. Throws
// FileException naming `path` when it cannot be started (NotFound when there is no such file).
int handOver(const std::string& path, const std::vector<std::string>& args);

}  // namespace platform
