/*
 * Gives the tests byte and file helpers, a fixture that works in a temporary folder, and ways to
 * run code or a program in another process. The fixture makes its folder the current one, so tests
 * can use bare file names; that setting belongs to the whole process, and TearDown puts it back
 * before the folder is deleted. runProgram sends a child's output to temporary files, waits for it
 * to end, then reads and deletes them to fill a RunResult. Windows and POSIX have separate
 * versions of it; underWine exists just on the first and runInChild just on the second.
 */
#include "support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

// Gives the same bytes for the same seed, each the low 8 bits of the sum: with seed 2 they start
// 63, 70, 77, and byte 28 is 196 + 62 + 1 = 259, kept as 3. The sequence repeats after 256 bytes.
Bytes pattern(std::size_t count, unsigned seed)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed * 31 + 1);
    return bytes;
}

// Going through u8string marks the bytes as UTF-8; a path built from plain chars on Windows would
// read them in the system code page.
std::filesystem::path utf8Path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one check covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path)
{
    // Binary mode keeps Windows from translating line ends, and the stream buffer iterators below
    // do not skip white space, so the bytes come back exactly.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// On Windows a link that cannot be made gives false, which lets a test skip; elsewhere the
// filesystem call throws instead, so a return is always true.
bool makeSymlink(const std::string& target, const std::string& link, bool toFolder)
{
#ifdef _WIN32
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    const std::wstring wideLink = utf8Path(link).make_preferred().wstring();
    return ::CreateSymbolicLinkW(wideLink.c_str(), utf8Path(target).make_preferred().c_str(),
                                 flags) &&
           ::GetFileAttributesW(wideLink.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    if (toFolder)
        fs::create_directory_symlink(target, link);
    else
        fs::create_symlink(target, link);
    return true;
#endif
}

// A directory iterator has no fixed order, so the names are sorted to let tests compare whole
// lists. The order is by byte, which puts .x before a. Subfolders are listed by name but not
// entered.
std::vector<std::string> listFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void TempFolderTest::SetUp()
{
    m_previous = std::filesystem::current_path();
#ifdef _WIN32
    // The process id keeps parallel test programs apart, the counter the tests of one.
    static unsigned counter = 0;
    // create_directory returns false when the name already exists, perhaps left by an earlier
    // process with the same id, so the loop moves on to the next counter value.
    do {
        m_folder = fs::temp_directory_path() /
                   ("quorvane-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(counter++));
    } while (!fs::create_directory(m_folder));
#else
    // mkdtemp writes the chosen name over the X's in place, so it needs this writable string,
    // which then becomes m_folder.
    std::string stem = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    if (!::mkdtemp(stem.data()))
        throw std::runtime_error("mkdtemp failed");
    m_folder = stem;
#endif
    // Open to every user, so a test may drop root and still work in here.
    std::filesystem::permissions(m_folder, std::filesystem::perms::all);
    std::filesystem::current_path(m_folder);
}

void TempFolderTest::TearDown()
{
    // Leaves the folder first, as Windows will not delete a process's current directory.
    std::filesystem::current_path(m_previous);
    // Give back write permission that a test took away, so the folder can go.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        std::error_code ignored;
        // Setting permissions follows a link, so without this test a link could change a file
        // outside the folder.
        if (!entry.is_symlink())
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_folder);
}

namespace {

// The text a child wrote to the file at `path`, which goes with it.
std::string takeText(const fs::path& path)
{
    // readFile has closed the file by the time it returns, which Windows needs before the file can
    // be removed.
    const Bytes bytes = readFile(path);
    fs::remove(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring widen(const std::string& utf8)
{
    // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough: a two-byte
    // letter takes one unit and a four-byte character two. The resize below cuts off the unused
    // rest.
    std::wstring wide(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

// Quotes `arg` so that the C runtime's command-line split gives it back unchanged: a quote is
// escaped with a backslash, and the backslashes before a quote are doubled.
std::wstring commandLineWord(const std::wstring& arg)
{
    // An empty argument must still be quoted, or it would vanish from the command line.
    // Backslashes alone need no quoting, as they are special only before a quote.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    // Each pass takes a run of backslashes and the character after it. For a\"b the second pass
    // finds one backslash before a quote and writes 1 * 2 + 1 = 3 of them, giving "a\\\"b".
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        out.append(arg[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        out += arg[i];
    }
    return out + L'"';
}

// A handle the child inherits.
HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Wine's ntdll exports wine_get_version and the one in Windows does not.
bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath, const std::string& stdinPath)
{
    static unsigned counter = 0;
    const std::string stem =
        (fs::temp_directory_path() / ("quorvane-run-" + std::to_string(::GetCurrentProcessId()) +
                                      "-" + std::to_string(counter++)))
            .string();
    const fs::path outPath = stem + ".out";
    const fs::path errPath = stem + ".err";
    const HANDLE in =
        inheritable(stdinPath.empty() ? L"NUL" : widen(stdinPath), GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = stdoutPath.empty()
                           ? inheritable(outPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS)
                           : inheritable(widen(stdoutPath), GENERIC_WRITE, OPEN_EXISTING);
    const HANDLE err = inheritable(errPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    // The child writes to stdoutPath in this case, so an empty file is made here for takeText to
    // read and remove; result.out is then empty.
    if (!stdoutPath.empty())
        writeFile(outPath, Bytes{});

    std::wstring application = widen(program);
    std::replace(application.begin(), application.end(), L'/', L'\\');
    std::wstring commandLine = commandLineWord(application);
    for (const std::string& arg : args)
        commandLine += L" " + commandLineWord(widen(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    RunResult result;
    DWORD startError = ERROR_SUCCESS;
    // Wine on a busy machine now and then fails to start a process at all; that says nothing of
    // the program under test, so a start is tried a few times before the test is told.
    bool created = false;
    for (int attempt = 0; attempt < 5 && !created; ++attempt) {
        if (attempt > 0)
            ::Sleep(200);
        // Handle inheritance must be on, or the child could not use the three standard handles.
        // CreateProcessW may write to the command line, hence the mutable data().
        created = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                   0, nullptr, nullptr, &startup, &process);
        if (!created)
            startError = ::GetLastError();
    }
    if (created) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code))
            result.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    // These handles were opened without delete sharing, so they must be closed before takeText can
    // remove the files.
    for (const HANDLE handle : {in, out, err})
        ::CloseHandle(handle);
    result.out = takeText(outPath);
    result.err = takeText(errPath);
    if (!created)
        result.err +=
            "[the test could not start " + program + ": error " + std::to_string(startError) + "]";
    return result;
}

#else

std::string runInChild(bool dropRoot, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "child failed";
    // Text left in stdio buffers would be copied into the child and could come out twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (dropRoot && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& error) {
            result = std::string("exception: ") + error.what();
        }
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 3);
    }
    ::close(channel[1]);
    std::string result;
    char chunk[256];
    ssize_t got;
    // Reads until the child's end of the pipe closes, which is why the parent closed its own write
    // end first. Waiting for the child before reading could hang, as a result larger than the
    // pipe's buffer blocks the child in write.
    while ((got = ::read(channel[0], chunk, sizeof chunk)) > 0)
        result.append(chunk, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath, const std::string& stdinPath)
{
    // The program's output goes to files of our own making, read back after it ends.
    const auto capture = [] {
        std::string name = (fs::temp_directory_path() / "quorvane-run-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        return std::pair{fd, fs::path(name)};
    };
    const auto [out, outPath] = capture();
    const auto [err, errPath] = capture();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
        // Opened without O_CREAT, so a given stdoutPath must already exist; a failure here, in
        // dup2 or in execv ends the child with 127.
        const int to = stdoutPath.empty() ? out : ::open(stdoutPath.c_str(), O_WRONLY);
        if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        // execv wants the program's own name first and a null pointer last.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    // Waiting before reading cannot block the child here, since its output goes to files, which do
    // not fill up as a pipe does.
    int status = 0;
    ::waitpid(child, &status, 0);
    RunResult result;
    // A child ended by a signal has no exit code and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = takeText(outPath);
    result.err = takeText(errPath);
    return result;
}

#endif  // _WIN32

}  // namespace testing_support
