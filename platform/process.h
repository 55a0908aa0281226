#pragma once

#include <string>
#include <vector>

// The program's own process: its arguments and its standard streams.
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

}  // namespace platform
