// The budget's update after a change of a 15-row list: every file looked at on disk again and
// the list weighed, next to the least that needs: the same 15 lookups, their sizes summed.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "window/budget.h"

namespace {

namespace fs = std::filesystem;

// 15 files of 8,000 bytes in a folder of their own, as the list's rows name them.
struct Site {
    fs::path folder =
        fs::temp_directory_path() / ("quorvane-budget-bench-" + std::to_string(::getpid()));
    std::vector<std::string> names;

    Site()
    {
        fs::create_directories(folder);
        for (int i = 1; i <= 15; ++i) {
            names.push_back("page" + std::to_string(i) + ".htm");
            std::ofstream(folder / names.back(), std::ios::binary) << std::string(8000, 'x');
        }
    }
    ~Site() { fs::remove_all(folder); }
};

const Site& site()
{
    static const Site instance;
    return instance;
}

void BM_BudgetUpdate(benchmark::State& state)
{
    const std::string folder = site().folder.string();
    for (auto _ : state) {
        std::vector<window::WeighedFile> files;
        files.reserve(site().names.size());
        for (const std::string& name : site().names)
            files.push_back(window::weighFile(folder, name));
        const window::Budget budget = window::weighList(files);
        benchmark::DoNotOptimize(budget.text.data());
    }
}
BENCHMARK(BM_BudgetUpdate)->Unit(benchmark::kMicrosecond);

// The floor: one stat() of each file by its full path, sizes summed.
void BM_BudgetFloor(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (const std::string& name : site().names)
        paths.push_back((site().folder / name).string());
    for (auto _ : state) {
        std::uint64_t total = 320;
        for (const std::string& path : paths) {
            struct stat info {};
            ::stat(path.c_str(), &info);
            total += static_cast<std::uint64_t>(info.st_size);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BudgetFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
