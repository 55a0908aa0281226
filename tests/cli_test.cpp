// quorvane-pack create, run as the built binary.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "golden.h"
#include "image/build.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const std::string kPack = QUORVANE_PACK;

class PackCreate : public TempFolderTest {};

class PackCreateGolden : public TempFolderTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(PackCreateGolden, WritesTheKnownBytes)
{
    const GoldenCase& golden = GetParam();
    if (golden.files.empty())
        GTEST_SKIP() << "create needs at least one FILE";
    const Bytes data = writeGoldenInputs(golden);
    std::vector<std::string> args{"create"};
    for (const InputFile& input : golden.files)
        args.push_back(input.name);
    const RunResult run = runProgram(kPack, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectGoldenFile(golden, readFile("a.bin"), data);
}

INSTANTIATE_TEST_SUITE_P(Format, PackCreateGolden, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PackCreate, WritesTheSameBytesAsTheCoreSilently)
{
    fs::create_directories("site/img");
    writeFile("site/index.htm", pattern(1000, 1));
    writeFile("site/img/logo.gif", pattern(345, 2));
    writeFile("site/img/style.css", Bytes{});

    const RunResult run =
        runProgram(kPack, {"create", "site/index.htm", "site/img/logo.gif", "site/img/style.css"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const Bytes file = readFile("a.bin");
    ASSERT_EQ(file.size(), 4u + 320 + 1345);
    // Stored under their base names, in the order given.
    const Bytes header = fromHex(
        "00 00 06 81 | 03 00 00 00 | 81 06 00 00 | 20 20 20 20 20 20 20 20 20 20 20 20"
        "| 40 01 00 00 E8 03 00 00 69 6E 64 65 78 2E 68 74 6D 00 20 20"
        "| 28 05 00 00 59 01 00 00 6C 6F 67 6F 2E 67 69 66 00 20 20 20"
        "| 81 06 00 00 00 00 00 00 73 74 79 6C 65 2E 63 73 73 00 20 20");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(header.size())), header);

    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    const std::vector<image::ImageSource> sources{{"index.htm", "site/index.htm"},
                                                  {"logo.gif", "site/img/logo.gif"},
                                                  {"style.css", "site/img/style.css"}};
    ASSERT_EQ(image::packImage(sources, buffer, "core.bin", {}), image::BuildCheck::Fits);
    EXPECT_EQ(file, readFile("core.bin"));
}

#ifdef _WIN32
TEST_F(PackCreate, BackslashesAndDrivesSeparateTheBaseName)
{
    fs::create_directories("site/img");
    writeFile("site/img/logo.gif", pattern(5, 1));
    const RunResult run =
        runProgram(kPack, {"create", "site\\img\\logo.gif", absolute("site/img/logo.gif")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes file = readFile("a.bin");
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 44),
              fromHex("6C 6F 67 6F 2E 67 69 66 00 20 20 20"));
    EXPECT_EQ(Bytes(file.begin() + 52, file.begin() + 64),
              fromHex("6C 6F 67 6F 2E 67 69 66 00 20 20 20"));
}
#endif

TEST_F(PackCreate, OutputOptionNamesTheImageFile)
{
    writeFile("index.htm", pattern(10, 1));
    fs::create_directory("out");
    const RunResult run = runProgram(kPack, {"create", "-o", "out/web.bin", "index.htm"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile("out/web.bin").size(), 334u);
    EXPECT_FALSE(fs::exists("a.bin"));
}

TEST_F(PackCreate, OutputOptionTakesItsValueInEveryForm)
{
    writeFile("index.htm", pattern(10, 1));
    writeFile("-x.htm", pattern(3, 2));
    const struct {
        std::vector<std::string> args;
        std::string image;
        std::size_t size;
    } cases[] = {
        {{"create", "-o", "web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "-oweb.bin", "index.htm"}, "web.bin", 334},
        {{"create", "--output", "web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "--output=web.bin", "index.htm"}, "web.bin", 334},
        {{"create", "index.htm", "-o", "web.bin"}, "web.bin", 334},
        {{"create", "-o", "first.bin", "index.htm", "--output=web.bin"}, "web.bin", 334},
        // The value of -o is the next argument whatever it looks like.
        {{"create", "-o", "--", "index.htm"}, "--", 334},
        {{"create", "-o", "-web.bin", "index.htm"}, "-web.bin", 334},
        // After "--" every argument is a FILE.
        {{"create", "-o", "web.bin", "--", "-x.htm", "index.htm"}, "web.bin", 4 + 320 + 3 + 10},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.args[1] + " " + row.args[2]);
        const RunResult run = runProgram(kPack, row.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(row.image).size(), row.size);
        fs::remove(row.image);
        EXPECT_EQ(listFolder("."), (std::vector<std::string>{"-x.htm", "index.htm"}));
    }
}

TEST_F(PackCreate, ExitCodesAndReports)
{
    writeFile("index.htm", pattern(10, 1));
    writeFile("huge.bin", Bytes(131072, 1));
    writeFile("much-too-long.htm", pattern(10, 2));
    std::vector<std::string> sixteen{"create"};
    for (int i = 0; i < 16; ++i)
        sixteen.push_back("index.htm");
    const std::string usageHint = "Try 'quorvane-pack --help' for more information.\n";

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    std::vector<Case> cases = {
        {sixteen, 1, "quorvane-pack: Too many files.\n"},
        {{"create", "index.htm", "huge.bin"}, 1, "quorvane-pack: There is too big file.\n"},
        {{"create", "much-too-long.htm"}, 1, "quorvane-pack: There is too long file name.\n"},
        {{"create", "index.htm", "missing.htm"}, 3, "quorvane-pack: missing.htm was not found.\n"},
        {{"create", "-o", "ro.bin", "index.htm"},
         3,
         "quorvane-pack: Access to " + absolute("ro.bin") + " was denied.\n"},
        {{"create", "-o", "index.htm/x.bin", "index.htm"},
         3,
         "quorvane-pack: " + absolute("index.htm/x.bin") + " contains an invalid path.\n"},
        {{}, 2, "quorvane-pack: no command given\n" + usageHint},
        {{"pack", "index.htm"}, 2, "quorvane-pack: unknown command 'pack'\n" + usageHint},
        {{"create"}, 2, "quorvane-pack: no input files\n" + usageHint},
        {{"create", "index.htm", "-o"},
         2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {{"create", "-x", "index.htm"}, 2, "quorvane-pack: unknown option -x\n" + usageHint},
        {{"create", "index.htm", "--output"},
         2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {{"create", "--out=x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option --out=x.bin\n" + usageHint},
        {{"create", "--outputs", "x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option --outputs\n" + usageHint},
        {{"check", "-o", "x.bin", "index.htm"},
         2,
         "quorvane-pack: unknown option -o\n" + usageHint},
        {{"create", "-o", "x.bin"}, 2, "quorvane-pack: no input files\n" + usageHint},
    };
#ifdef _WIN32
    // A device takes the image as it comes, and nothing is made in the folder.
    cases.push_back({{"create", "-o", "NUL", "index.htm"}, 0, ""});
#endif
    writeFile("ro.bin", fromHex("00 00 00 00"));
    fs::permissions("ro.bin", fs::perms::owner_read);
    for (const auto& c : cases) {
        const RunResult run = runProgram(kPack, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists("a.bin")) << c.err;
    }
    EXPECT_EQ(readFile("ro.bin"), fromHex("00 00 00 00"));
}

TEST_F(PackCreate, DashIsStandardOutputWhateverItIs)
{
    writeFile("index.htm", pattern(10, 1));
    ASSERT_EQ(runProgram(kPack, {"create", "-o", "expected.bin", "index.htm"}).exitCode, 0);
    // A file that standard output was sent to is written, not replaced.
    writeFile("out.bin", Bytes{});
    const RunResult run = runProgram(kPack, {"create", "-o", "-", "index.htm"}, "out.bin");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile("out.bin"), readFile("expected.bin"));
    EXPECT_EQ(listFolder("."), (std::vector<std::string>{"expected.bin", "index.htm", "out.bin"}));
}

#ifdef _WIN32
// The current folder cannot lie deeper than MAX_PATH on Windows, but OUTPUT can; Windows takes
// such a path only in its "\\?\" form. (Wine takes it either way, so only Windows shows the
// fault.)
TEST_F(PackCreate, AnOutputPathLongerThanMaxPathIsWritten)
{
    writeFile("index.htm", pattern(10, 1));
    const std::wstring level(100, L'd');
    std::wstring relative;
    std::vector<std::wstring> made;
    const std::wstring here = L"\\\\?\\" + fs::path(absolute("")).wstring();
    while (relative.size() < 300) {
        relative += level + L"\\";
        made.push_back(here + relative);
        ASSERT_TRUE(::CreateDirectoryW(made.back().c_str(), nullptr));
    }
    const std::wstring image = here + relative + L"web.bin";
    const RunResult run =
        runProgram(kPack, {"create", "-o", fs::path(relative + L"web.bin").string(), "index.htm"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(image.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 334u);
    EXPECT_TRUE(::DeleteFileW(image.c_str()));
    // Removed here: a path this long is past what the test's clean-up takes.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        EXPECT_TRUE(::RemoveDirectoryW(folder->c_str()));
}
#endif

TEST_F(PackCreate, DoubleDashEndsTheOptions)
{
    writeFile("-o", pattern(3, 1));
    const RunResult run = runProgram(kPack, {"create", "--", "-o"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile("a.bin")[4 + 28], '-');
}

#ifndef _WIN32
// Signals, size limits, links and mounts are POSIX matters.
// A full image of 15 files in site/, and the arguments that pack it into out/a.bin.
std::vector<std::string> writeFullSite()
{
    fs::create_directories("site");
    fs::create_directories("out");
    std::vector<std::string> args{"create", "-o", "out/a.bin"};
    for (unsigned i = 0; i < 15; ++i) {
        const std::string name = "site/page" + std::to_string(i) + ".htm";
        writeFile(name, pattern(i < 14 ? 8700 : 130752 - 14 * 8700, i));
        args.push_back(name);
    }
    return args;
}

// Starts quorvane-pack with `args`, its output thrown away and the cleaned-up signals at their
// defaults whatever this process does with them.
pid_t startPack(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, signal);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv{const_cast<char*>(kPack.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, kPack.c_str(), &files, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return child;
}

TEST_F(PackCreate, ASizeLimitIsADiskFullAndLeavesTheOldImageAlone)
{
    std::vector<std::string> args = writeFullSite();
    const Bytes old = fromHex("00 00 00 02 AB CD");
    writeFile("out/a.bin", old);
    // The limit as a shell sets it, with SIGXFSZ at its default: 20 blocks of a kilobyte or of
    // 512 bytes, either way far below a full image.
    args.insert(args.begin(), {"-c", "ulimit -f 20 && exec \"$0\" \"$@\"", kPack});
    const RunResult run = runProgram("/bin/sh", args);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "quorvane-pack: Disk full while accessing " + absolute("out/a.bin") + ".\n");
    EXPECT_EQ(readFile("out/a.bin"), old);
    EXPECT_EQ(listFolder("out"), std::vector<std::string>{"a.bin"});
}

// The name, one per machine, that new files take for their rename.
std::string slotName()
{
    char host[HOST_NAME_MAX + 1] = {};
    ::gethostname(host, sizeof host - 1);
    return ".quorvane-" + std::string(host) + ".tmp";
}

TEST_F(PackCreate, AKilledWriteLeavesTheWholeOldOrNewImageAndNoTemporaryFile)
{
    const std::vector<std::string> args = writeFullSite();
    const Bytes old = fromHex("00 00 00 02 AB CD");
    // The shortest of a few uninterrupted runs.
    auto oneRun = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(runProgram(kPack, args).exitCode, 0);
        oneRun = std::min(oneRun, std::chrono::steady_clock::now() - started);
    }
    const Bytes fresh = readFile("out/a.bin");
    ASSERT_EQ(fresh.size(), 131076u);

    std::random_device seeds;
    const unsigned seed = seeds();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Moments from the start to the end of an uninterrupted run.
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneRun).count());
    const struct {
        const char* name;
        int signal;
    } signals[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& row : signals) {
        SCOPED_TRACE(row.name);
        int killed = 0;
        for (int run = 0; run < 30; ++run) {
            writeFile("out/a.bin", old);
            const pid_t child = startPack(args);
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(child, row.signal);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), row.signal);
                ++killed;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }
            const Bytes now = readFile("out/a.bin");
            EXPECT_TRUE(now == old || now == fresh) << "run " << run << ": " << now.size();
            std::vector<std::string> others = listFolder("out");
            std::erase(others, "a.bin");
            // SIGKILL cannot be caught: its leftover, if the kill came while the new file had a
            // name, must be the killed process's own (by its name, or at the name that new files
            // take in turn, since no other process replaces here), and the next run takes it
            // away.
            if (row.signal == SIGKILL) {
                const std::string own = "-" + std::to_string(child) + "-";
                std::erase_if(others, [&own](const std::string& name) {
                    return name.rfind(".quorvane-", 0) == 0 &&
                           (name.find(own) != std::string::npos || name == slotName());
                });
            }
            EXPECT_EQ(others, std::vector<std::string>{}) << "run " << run;
        }
        // Runs must have been cut short, or the moments missed the write.
        EXPECT_GE(killed, 8);
        // A whole run takes away what a killed one left, before the next signal's rows, which
        // would otherwise find a SIGKILL leftover that a run killed early had no time to take.
        ASSERT_EQ(runProgram(kPack, args).exitCode, 0);
        EXPECT_EQ(listFolder("out"), std::vector<std::string>{"a.bin"});
    }
}

TEST_F(PackCreate, TheNewImageIsWrittenThroughALinkToTheFileItLeadsTo)
{
    writeFile("index.htm", pattern(10, 1));
    fs::create_directories("real");
    writeFile("real/web.bin", fromHex("00 00 00 00"));
    ASSERT_EQ(::chmod("real/web.bin", 0640), 0);
    fs::create_symlink("real/web.bin", "link.bin");
    fs::create_symlink("link.bin", "chain.bin");

    for (const char* link : {"link.bin", "chain.bin"}) {
        SCOPED_TRACE(link);
        const RunResult run = runProgram(kPack, {"create", "-o", link, "index.htm"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile("real/web.bin").size(), 334u);
        struct stat info {};
        ASSERT_EQ(::stat("real/web.bin", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(listFolder("real"), std::vector<std::string>{"web.bin"});
    }

    fs::create_directories("folder");
    fs::create_symlink("nowhere/web.bin", "dangling.bin");
    fs::create_symlink("folder", "to-folder.bin");
    fs::create_symlink("loop.bin", "loop.bin");
    const struct {
        const char* link;
        std::string err;
    } refused[] = {
        {"dangling.bin", absolute("dangling.bin") + " was not found."},
        {"to-folder.bin", "Access to " + absolute("to-folder.bin") + " was denied."},
        {"loop.bin", absolute("loop.bin") + " contains an invalid path."},
    };
    for (const auto& row : refused) {
        const RunResult run = runProgram(kPack, {"create", "-o", row.link, "index.htm"});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err, "quorvane-pack: " + row.err + "\n");
        EXPECT_TRUE(fs::is_symlink(row.link));
    }
    EXPECT_EQ(listFolder("folder"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists("nowhere"));
}

// Goes down from the current folder through folders of 200-byte names until its absolute path
// is longer than PATH_MAX, and stays there. Returns how many it went down.
int enterDeepFolder()
{
    const std::string name(200, 'd');
    int depth = 0;
    for (; fs::current_path().string().size() <= PATH_MAX; ++depth) {
        if (::mkdir(name.c_str(), 0700) != 0 || ::chdir(name.c_str()) != 0)
            throw std::runtime_error("cannot go deeper");
    }
    return depth;
}

// Climbs `depth` folders back up, emptying and removing each on the way: a path too long for
// the system cannot be removed by its name.
void leaveDeepFolder(int depth)
{
    for (; depth > 0; --depth) {
        for (const std::string& name : listFolder("."))
            fs::remove_all(name);
        const std::string here = fs::path(fs::current_path()).filename().string();
        if (::chdir("..") != 0 || ::rmdir(here.c_str()) != 0)
            throw std::runtime_error("cannot climb back");
    }
}

// Reads everything that comes through the FIFO `path` while it lives.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : m_path(path)
    {
        if (::mkfifo(path.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        m_thread = std::thread([this] {
            const int fd = ::open(m_path.c_str(), O_RDONLY);
            char chunk[65536];
            for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;)
                m_bytes.insert(m_bytes.end(), chunk, chunk + got);
            if (fd >= 0)
                ::close(fd);
            m_done = true;
        });
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    ~FifoReader()
    {
        if (m_thread.joinable())
            take();
    }

    // What came through, once every writer has gone. A writer that never came is stood in
    // for, so that the reader's open returns.
    Bytes take()
    {
        while (!m_done) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_thread.join();
        return m_bytes;
    }

private:
    std::string m_path;
    Bytes m_bytes;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

std::string currentFolder()
{
    char* current = ::getcwd(nullptr, 0);
    std::string path = current ? current : "";
    std::free(current);
    return path;
}

// Output names and places that once made create fail, or write where it should not.
TEST_F(PackCreate, OutputTargetsAndLimits)
{
    const std::string usageHint = "Try 'quorvane-pack --help' for more information.\n";
    // How the image leaves: into a file of the folder, through a FIFO that stands at the output
    // name or is standard output, or not at all.
    enum class Via { File, FifoAsOutput, FifoAsStdout, TerminalAsStdout, Nothing };
    // 100,000 FILEs need far more memory than the packer needs to start: it runs out on the way.
    std::vector<std::string> hundredThousand{"-c", "ulimit -v 12000 && exec \"$0\" \"$@\"", kPack,
                                             "create"};
    hundredThousand.insert(hundredThousand.end(), 100000, "index.htm");
    // clang-format off
    const struct {
        const char* label;
        std::string program;
        std::vector<std::string> args;
        bool deep;  // run in a current folder whose absolute path is longer than PATH_MAX
        Via via;
        std::string target;  // where the image goes: a name in the folder, a FIFO, a device
        int exitCode;
        std::string err;  // "{here}" stands for the absolute path of the current folder
    } cases[] = {
        {"empty -o", kPack, {"create", "-o", "", "index.htm"}, false, Via::Nothing, "", 2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {"empty --output=", kPack, {"create", "--output=", "index.htm"}, false, Via::Nothing, "", 2,
         "quorvane-pack: option -o needs a file name\n" + usageHint},
        {"-o - into a pipe", kPack, {"create", "-o", "-", "index.htm"}, false, Via::FifoAsStdout,
         "pipe", 0, ""},
        {"-o /dev/stdout into a pipe", kPack, {"create", "-o", "/dev/stdout", "index.htm"}, false,
         Via::FifoAsStdout, "pipe", 0, ""},
        {"-o - to a terminal", kPack, {"create", "-o", "-", "index.htm"}, false,
         Via::TerminalAsStdout, "", 2,
         "quorvane-pack: standard output is a terminal; redirect it to write the image there\n" +
             usageHint},
        {"a FIFO as -o", kPack, {"create", "-o", "pipe", "index.htm"}, false, Via::FifoAsOutput,
         "pipe", 0, ""},
        {"/dev/null as -o", kPack, {"create", "-o", "/dev/null", "index.htm"}, false, Via::Nothing,
         "/dev/null", 0, ""},
        {"deep folder", kPack, {"create", "index.htm"}, true, Via::File, "a.bin", 0, ""},
        {"deep folder, relative -o", kPack, {"create", "-o", "out/web.bin", "index.htm"}, true,
         Via::File, "out/web.bin", 0, ""},
        {"deep folder, -o in a missing folder", kPack,
         {"create", "-o", "missing/web.bin", "index.htm"}, true, Via::Nothing, "", 3,
         "quorvane-pack: {here}/missing/web.bin was not found.\n"},
        {"out of memory", "/bin/sh", hundredThousand, false, Via::Nothing, "", 3,
         "quorvane-pack: Out of memory.\n"},
    };
    // clang-format on
    writeFile("index.htm", pattern(10, 1));
    ASSERT_EQ(runProgram(kPack, {"create", "-o", "expected.bin", "index.htm"}).exitCode, 0);
    const Bytes expected = readFile("expected.bin");
    ASSERT_EQ(expected.size(), 334u);
    const fs::path top = fs::current_path();
    std::string skipped;

    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        fs::create_directory("row");
        ASSERT_EQ(::chdir("row"), 0);
        const int depth = row.deep ? enterDeepFolder() : 0;
        writeFile("index.htm", pattern(10, 1));
        fs::create_directory("out");
        std::string err = row.err;
        if (const std::size_t here = err.find("{here}"); here != std::string::npos)
            err.replace(here, 6, currentFolder());

        std::optional<FifoReader> fifo;
        std::string stdoutPath;
        int terminal = -1;
        if (row.via == Via::FifoAsOutput || row.via == Via::FifoAsStdout)
            fifo.emplace(row.target);
        if (row.via == Via::FifoAsStdout)
            stdoutPath = row.target;
        if (row.via == Via::TerminalAsStdout) {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(terminal, 0);
            ASSERT_EQ(::grantpt(terminal), 0);
            ASSERT_EQ(::unlockpt(terminal), 0);
            stdoutPath = ::ptsname(terminal);
        }
        const RunResult run = runProgram(row.program, row.args, stdoutPath);
        if (terminal >= 0)
            ::close(terminal);
        // A build whose runtime cannot start under the limit (the sanitizers') shows nothing.
        if (row.program != kPack &&
            runProgram("/bin/sh", {row.args[0], row.args[1], kPack, "--version"}).exitCode != 0) {
            leaveDeepFolder(depth);
            ASSERT_EQ(::chdir(top.c_str()), 0);
            fs::remove_all("row");
            skipped += std::string(row.label) +
                       ": this build of the packer cannot start under the limit (a sanitizer "
                       "build reserves far more address space). ";
            continue;
        }
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");

        std::vector<std::string> left{"index.htm", "out"};
        if (row.via == Via::File) {
            EXPECT_EQ(fs::exists(row.target) ? readFile(row.target) : Bytes{}, expected);
            if (row.target == "a.bin")
                left.push_back("a.bin");
        }
        if (fifo) {
            EXPECT_EQ(fifo->take(), expected);
            EXPECT_EQ(fs::status(row.target).type(), fs::file_type::fifo);
            left.push_back(row.target);
        }
        if (row.target == "/dev/null") {
            EXPECT_EQ(fs::status(row.target).type(), fs::file_type::character);
        }
        // Nothing else: no "-", no temporary file, no image where none belongs.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(listFolder("."), left);
        EXPECT_EQ(listFolder("out"), row.target == "out/web.bin" && row.exitCode == 0
                                         ? std::vector<std::string>{"web.bin"}
                                         : std::vector<std::string>{});
        fifo.reset();
        leaveDeepFolder(depth);
        ASSERT_EQ(::chdir(top.c_str()), 0);
        fs::remove_all("row");
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

TEST_F(PackCreate, AReadOnlyFileSystemIsAccessDenied)
{
    if (runProgram("/usr/bin/unshare", {"-rm", "true"}).exitCode != 0)
        GTEST_SKIP() << "no user and mount namespace for a read-only tmpfs here";
    writeFile("index.htm", pattern(10, 1));
    writeFile("old.bin", fromHex("00 00 00 02 AB CD"));
    fs::create_directories("ro");
    // Mounted in a namespace of its own, gone with it: the checks are made inside.
    const RunResult run = runProgram(
        "/usr/bin/unshare",
        {"-rm", "/bin/sh", "-c",
         "mount -t tmpfs -o size=1m none ro && cp old.bin ro/a.bin && mount -o remount,ro ro && "
         "\"$0\" create -o ro/a.bin index.htm; echo \"exit $?\"; "
         "\"$0\" create -o ro/new.bin index.htm; echo \"exit $?\"; "
         "cmp -s old.bin ro/a.bin && echo kept; ls -A ro",
         kPack});
    EXPECT_EQ(run.out, "exit 3\nexit 3\nkept\na.bin\n");
    EXPECT_EQ(run.err, "quorvane-pack: Access to " + absolute("ro/a.bin") +
                           " was denied.\n"
                           "quorvane-pack: Access to " +
                           absolute("ro/new.bin") + " was denied.\n");
}
#endif  // !_WIN32

class PackServe : public TempFolderTest {};

// serve is quorvane-serve's, which the packer finds from its own file's folder and hands the
// arguments to as they are; a copy of the packer shows where it looks, and that a missing or
// broken server is reported.
TEST_F(PackServe, TheServerIsFoundFromThePackersOwnFolderAndTakesTheArguments)
{
    const fs::path built = fs::path(kPack).parent_path();
    const std::string exe = fs::path(kPack).extension().string();  // ".exe" on Windows
    const std::string server = "quorvane-serve" + exe;
    writeFile("bad one.bin", fromHex("6A 75 6E 6B"));
    const std::string notAnImage =
        "quorvane-pack: bad one.bin: prefix says 1786080875 bytes but the file holds 0 after it\n";
    const std::string besideIt = absolute("bin/" + server);
    struct Row {
        const char* what;
        std::string serverFolder;  // empty: none
        bool runnable;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    std::vector<Row> rows{
        {"beside it", "bin", true, {"serve", "bad one.bin"}, 1, notAnImage},
        // Quotes, blanks and backslashes reach it as given (on Windows: quoted again).
        {"beside it, a value to quote",
         "bin",
         true,
         {"serve", "bad one.bin", "--port", R"(8"0\\ 0\)"},
         2,
         "quorvane-pack: invalid port '8\"0\\\\ 0\\'\n"
         "Try 'quorvane-pack --help' for more information.\n"},
#ifdef _WIN32
        {"nowhere",
         "",
         true,
         {"serve", "bad one.bin"},
         3,
         "quorvane-pack: cannot serve: quorvane-serve.exe was not found (looked for " + besideIt +
             ")\n"},
#else
        {"where an install puts it",
         "bin/" QUORVANE_SERVE_INSTALLED,
         true,
         {"serve", "bad one.bin"},
         1,
         notAnImage},
        {"nowhere",
         "",
         true,
         {"serve", "bad one.bin"},
         3,
         "quorvane-pack: cannot serve: quorvane-serve was not found (looked for " + besideIt +
             " and " + absolute("bin/" QUORVANE_SERVE_INSTALLED "/quorvane-serve") + ")\n"},
        {"beside it, not runnable",
         "bin",
         false,
         {"serve", "bad one.bin"},
         3,
         "quorvane-pack: Access to " + besideIt + " was denied.\n"},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all("bin");
        fs::remove_all("libexec");
        fs::create_directories("bin");
        fs::copy_file(kPack, "bin/quorvane-pack" + exe);
        if (!row.serverFolder.empty()) {
            fs::create_directories(row.serverFolder);
            const fs::path copy = fs::path(row.serverFolder) / server;
            fs::copy_file(built / server, copy);
            if (!row.runnable)
                fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
        }
        const RunResult run = runProgram(absolute("bin/quorvane-pack" + exe), row.args);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(PackOutput, AListingThatCannotBeWrittenIsAFileError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that is always full (/dev/full); Windows has none";
    const RunResult run = runProgram(kPack, {"--help"}, "/dev/full");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "quorvane-pack: Disk full while accessing standard output.\n");
}

TEST(PackInfo, HelpAndVersion)
{
    const RunResult version = runProgram(kPack, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quorvane-pack 1.0.0.1\n");

    const RunResult help = runProgram(kPack, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Lines end in "\n" alone on every platform, for the scripts that read them.
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    EXPECT_NE(help.out.find("create [-o OUTPUT] {FILE | -T LIST}..."), std::string::npos);
    EXPECT_EQ(help.err, "");
}

#ifdef _WIN32
// Both programs: the packer and the server it hands serve to.
TEST(PackInfo, ExesCarryTheirVersionAndTheUtf8Manifest)
{
    const fs::path pack(kPack);
    for (const fs::path& program : {pack, pack.parent_path() / "quorvane-serve.exe"}) {
        SCOPED_TRACE(program.string());
        const std::wstring exe = program.wstring();
        const HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);

        // Both resources are number 1; RT_VERSION and RT_MANIFEST spelt for the wide API.
        const HRSRC version = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
        ASSERT_NE(version, nullptr);
        const auto* block =
            static_cast<const unsigned char*>(::LockResource(::LoadResource(module, version)));
        // VS_FIXEDFILEINFO follows the block's key, L"VS_VERSION_INFO", at offset 40.
        VS_FIXEDFILEINFO fixed{};
        std::memcpy(&fixed, block + 40, sizeof fixed);
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
        EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);

        const HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_NE(manifest, nullptr);
        const std::string text(
            static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
            ::SizeofResource(module, manifest));
        EXPECT_NE(text.find(">UTF-8</activeCodePage>"), std::string::npos) << text;
        ::FreeLibrary(module);
    }
}
#endif

}  // namespace
