#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "process.h"
#include "win32.h"

namespace platform {

namespace {

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Splits a command line as the C runtime does: blanks separate arguments outside quotes;
// 2n backslashes before a quote give n and the quote opens or closes, 2n+1 give n and a
// literal quote; other backslashes stand for themselves. The program name takes no escapes.
std::vector<std::wstring> splitCommandLine(const wchar_t* line)
{
    std::vector<std::wstring> words;
    bool quoted = false;
    while (*line && (quoted || !isBlank(*line))) {
        if (*line == L'"')
            quoted = !quoted;
        ++line;
    }
    for (;;) {
        while (isBlank(*line))
            ++line;
        if (!*line)
            return words;
        std::wstring word;
        quoted = false;
        while (*line && (quoted || !isBlank(*line))) {
            std::size_t backslashes = 0;
            while (*line == L'\\') {
                ++backslashes;
                ++line;
            }
            if (*line == L'"') {
                word.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    word += L'"';
                } else if (quoted && line[1] == L'"') {
                    word += L'"';  // "" inside quotes is a quote
                    ++line;
                } else {
                    quoted = !quoted;
                }
                ++line;
            } else {
                word.append(backslashes, L'\\');
                if (*line && (quoted || !isBlank(*line)))
                    word += *line++;
            }
        }
        words.push_back(std::move(word));
    }
}

}  // namespace

std::vector<std::string> arguments(int, char**)
{
    std::vector<std::string> result;
    for (const std::wstring& word : splitCommandLine(::GetCommandLineW()))
        result.push_back(win32::narrow(word));
    return result;
}

void prepareStandardStreams()
{
    // Binary mode: "\n" stays "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console shows the bytes as UTF-8 while the program runs; the console's own code page
    // is given back when it ends, for the programs that run in it next.
    static const UINT previous = ::GetConsoleOutputCP();
    if (previous != 0 && previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { ::SetConsoleOutputCP(previous); });
}

bool standardOutputIsTerminal() noexcept
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return ::GetFileType(out) == FILE_TYPE_CHAR && ::GetConsoleMode(out, &mode);
}

std::string readStandardInput()
{
    // ReadFile, not the C runtime's text mode, which would end the input at a Ctrl+Z byte.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::string text;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, chunk, sizeof chunk, &got, nullptr)) {
            // A pipe whose writer has closed it has simply ended.
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                return text;
            throw FileException(win32::lastCause(), "standard input");
        }
        if (got == 0)
            return text;
        text.append(chunk, got);
    }
}

}  // namespace platform
