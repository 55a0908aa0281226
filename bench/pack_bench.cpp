// quorvane-pack create and extract against the floors beside them (floor_create.c,
// floor_extract.c) and genromfs where it is installed, run as processes interleaved round by
// round: each round runs every program once, in an order drawn afresh for every round, so that
// the machine's drift, and what one program leaves the next (dirty pages an fsync must write
// out), fall on all of them alike. Each program runs from a copy made the same way in the
// bench's folder: a file the linker wrote sits in the page cache in smaller pieces than a
// copied one, and takes a few more page faults to start. Wall time from the spawn to the end
// of wait4, CPU time (user + system) from wait4's rusage; medians and ratios to the floor.
//
// pack_bench [ROUNDS [BASELINE]]   (ROUNDS: default 400; at least 200 are worth reading)
// BASELINE: another quorvane-pack (one built from an earlier commit, say), run in the same
// rounds, so that what a change saved is not lost in the machine's drift between two runs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program {
    Program(std::string name, std::vector<std::string> args, std::string folder = {})
        : label(std::move(name)), argv(std::move(args)), cleanFolder(std::move(folder))
    {
    }

    std::string label;
    std::vector<std::string> argv;
    std::string cleanFolder;  // emptied before each run (not timed); empty: none
    std::vector<double> wall;
    std::vector<double> cpu;
};

double milliseconds(const timeval& time)
{
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

void emptyFolder(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

void runOnce(Program& program)
{
    if (!program.cleanFolder.empty())
        emptyFolder(program.cleanFolder);
    std::vector<char*> argv;
    for (std::string& arg : program.argv)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = -1;
    if (::posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program.argv[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&files);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program.label + " failed");
    program.wall.push_back((end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6);
    program.cpu.push_back(milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `programs` interleaved for `rounds`, then prints each one's medians and its ratios to
// the first, the floor.
void compare(const std::string& title, std::vector<Program>& programs, int rounds)
{
    for (Program& program : programs)
        runOnce(program);  // warm the caches; not counted
    for (Program& program : programs) {
        program.wall.clear();
        program.cpu.clear();
    }
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 random(19);  // the same orders in every run of the bench
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order)
            runOnce(programs[i]);
    }
    std::printf("%s, %d rounds (medians; ratio to the floor)\n", title.c_str(), rounds);
    const double floorWall = median(programs[0].wall), floorCpu = median(programs[0].cpu);
    for (const Program& program : programs) {
        const double wall = median(program.wall), cpu = median(program.cpu);
        std::printf("  %-22s wall %7.3f ms  %5.2fx   CPU %7.3f ms  %5.2fx\n", program.label.c_str(),
                    wall, wall / floorWall, cpu, cpu / floorCpu);
    }
    std::fflush(stdout);
}

bool onPath(const std::string& program)
{
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 400;
    char stem[] = "/var/tmp/quorvane-pack-bench-XXXXXX";
    if (!::mkdtemp(stem))
        return 1;
    const fs::path top = stem;
    try {
        fs::create_directories(top / "bin");
        const auto copied = [&](const fs::path& program, const std::string& name) {
            fs::copy_file(program, top / "bin" / name);
            return (top / "bin" / name).string();
        };
        const std::string pack = copied(QUORVANE_PACK, "quorvane-pack");
        const std::string floorCreate = copied(QUORVANE_FLOOR_CREATE, "floor_create");
        const std::string floorExtract = copied(QUORVANE_FLOOR_EXTRACT, "floor_extract");
        const std::string baseline = argc > 2 ? copied(argv[2], "baseline") : "";
        // A full image: 15 files, 130,752 bytes.
        fs::create_directories(top / "site");
        std::vector<std::string> inputs;
        for (int i = 0; i < 15; ++i) {
            const fs::path name = top / "site" / ("page" + std::to_string(i) + ".htm");
            std::string bytes(i < 14 ? 8700 : 130752 - 14 * 8700, 'a' + static_cast<char>(i));
            std::FILE* out = std::fopen(name.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            inputs.push_back(name.string());
        }
        const bool genromfs = onPath("genromfs");
        for (const int entries : {13, 10000}) {
            const fs::path out = top / std::to_string(entries);
            fs::create_directories(out);
            // The images themselves make up the last entries.
            for (int i = 0; i < entries - (genromfs ? 3 : 2) - (baseline.empty() ? 0 : 1); ++i)
                std::fclose(std::fopen((out / std::to_string(i)).c_str(), "wb"));
            std::vector<Program> programs{
                {"floor", {floorCreate, (out / "floor.bin").string()}},
                {"quorvane-pack create", {pack, "create", "-o", (out / "a.bin").string()}},
            };
            if (!baseline.empty())
                programs.push_back(
                    {"baseline create", {baseline, "create", "-o", (out / "b.bin").string()}});
            for (Program& program : programs)
                program.argv.insert(program.argv.end(), inputs.begin(), inputs.end());
            if (genromfs)
                programs.push_back({"genromfs (no fsync)",
                                    {"genromfs", "-d", (top / "site").string(), "-f",
                                     (out / "rom.img").string()}});
            compare("create in a folder of " + std::to_string(entries) + " entries", programs,
                    rounds);
        }
        if (!genromfs)
            std::printf("genromfs is not installed: not compared\n");

        const std::string image = (top / "13" / "a.bin").string();
        fs::create_directories(top / "x1");
        fs::create_directories(top / "x2");
        std::vector<Program> extract{
            {"floor", {floorExtract, image, (top / "x1").string()}, (top / "x1").string()},
            {"quorvane-pack extract",
             {pack, "extract", image, "-C", (top / "x2").string()},
             (top / "x2").string()},
        };
        if (!baseline.empty()) {
            fs::create_directories(top / "x3");
            extract.push_back({"baseline extract",
                               {baseline, "extract", image, "-C", (top / "x3").string()},
                               (top / "x3").string()});
        }
        compare("extract of a full image (15 files)", extract, rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pack_bench: %s\n", error.what());
        fs::remove_all(top);
        return 1;
    }
    fs::remove_all(top);
    return 0;
}
