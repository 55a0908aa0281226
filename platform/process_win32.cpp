#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

// Appends `word` to a command line so that splitCommandLine (and the C runtime) gives it back
// as it is: in quotes, with each quote escaped and the backslashes before a quote doubled.
void appendQuoted(std::wstring& line, std::wstring_view word)
{
    line += L" \"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// The child that handOver waits for: Ctrl+C, Ctrl+Break and closing the console reach it as
// they reach this process, which waits until the child has ended and lets it answer them.
HANDLE g_child = nullptr;

BOOL WINAPI waitForChild(DWORD)
{
    ::WaitForSingleObject(g_child, INFINITE);
    return TRUE;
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

std::string programFile()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw FileException(win32::lastCause(), "quorvane-pack.exe");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return win32::narrow(path);
}

int handOver(const std::string& path, const std::vector<std::string>& args)
{
    std::wstring program;
    if (!win32::widen(path, program))
        throw FileException(FileCause::InvalidPath, path);
    // The program's name takes no escapes, and a Windows path holds no quote.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string& arg : args)
        appendQuoted(line, win32::widenText(arg));

    // The child reads and writes this process's standard handles, which it inherits; the
    // program holds nothing else open that could be inherited at this point.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    std::fflush(nullptr);
    PROCESS_INFORMATION child{};
    // lpApplicationName: the file itself, never a search.
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                          nullptr, nullptr, &startup, &child))
        throw FileException(win32::lastCause(), path);
    // However this process ends (closed, killed), the child ends with it: a job that ends what
    // it holds when its last handle, this process's, goes. Where no job can be made the child
    // runs on its own.
    if (const HANDLE job = ::CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        ::AssignProcessToJobObject(job, child.hProcess);
    }
    g_child = child.hProcess;
    ::SetConsoleCtrlHandler(waitForChild, TRUE);
    ::ResumeThread(child.hThread);
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeProcess(child.hProcess, &code))
        throw FileException(win32::lastCause(), path);
    return static_cast<int>(code);
}

}  // namespace platform
