// Building and writing a full image through the core, next to one plain write of the same
// bytes with the same flush and rename.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "image/build.h"

namespace {

// Times packImage on a full image with and without a progress callback, then a bare write, flush
// and rename of the same number of bytes as the baseline. The replaced operator new feeds two
// global counters, which the first benchmark zeroes before each pack and reads straight after it.
// Each benchmark builds its own Site before its timed loop, so creating the input files is not
// measured.
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_largestAllocation{0};

}  // namespace

// Counts heap allocations, to show that the image itself never lives on the heap. (GCC 12
// wrongly takes the malloc/free pair below for mismatched once it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    // Plain new[] is counted too, since its default form calls this operator; direct malloc calls
    // are not.
    ++g_allocations;
    std::size_t largest = g_largestAllocation.load();
    // A failed exchange reloads largest, so the loop ends once this size is stored or another
    // thread has recorded one at least as big.
    while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
    }
    // malloc(0) may return null, which operator new must not do, so a zero size asks for one byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

namespace fs = std::filesystem;

// 15 files that fill the image exactly, in a folder of their own.
struct Site {
    fs::path folder;
    std::vector<image::ImageSource> sources;

    Site()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
        // real folder name.
        std::string stem = (fs::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        if (!::mkdtemp(stem.data()))
            std::abort();
        folder = stem;
        const std::size_t total = image::kImageCapacity - image::kDataStart;
        for (std::size_t i = 0; i < image::kMaxFiles; ++i) {
            // The last file takes the division's remainder: 130,752 bytes give 14 files of 8,716
            // and one of 8,728. The literals 14 and 15 must follow kMaxFiles.
            const std::size_t size =
                i + 1 < image::kMaxFiles ? total / image::kMaxFiles : total - 14 * (total / 15);
            const std::string name = "page" + std::to_string(i) + ".htm";
            // The temporary stream closes at the end of this statement, so the bytes are written
            // out before packing reads the file.
            std::ofstream(folder / name, std::ios::binary) << std::string(size, char('a' + i));
            sources.push_back({name, (folder / name).string()});
        }
    }
    // Also removes the output image, which the benchmarks write into the same folder.
    ~Site() { fs::remove_all(folder); }
};

void BM_BuildAndWriteFullImage(benchmark::State& state)
{
    const Site site;
    // Static storage keeps the buffer off both the stack and the counted heap.
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    const std::string output = (site.folder / "a.bin").string();
    int last = 0;
    std::size_t allocations = 0;
    std::size_t largest = 0;
    for (auto _ : state) {
        // Reset on every pass, so the reported counters describe the last pack alone, not a sum
        // over iterations.
        g_allocations = 0;
        g_largestAllocation = 0;
        if (image::packImage(site.sources, buffer, output, [&](int p) { last = p; }) !=
            image::BuildCheck::Fits)
            state.SkipWithError("the site did not fit");
        allocations = g_allocations;
        largest = g_largestAllocation;
    }
    benchmark::DoNotOptimize(last);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(image::kMaxImageFileSize));
    state.counters["allocations"] = static_cast<double>(allocations);
    // A value below kImageCapacity means that no single counted allocation could have held the
    // whole image.
    state.counters["largest_allocation"] = static_cast<double>(largest);
}
BENCHMARK(BM_BuildAndWriteFullImage)->Unit(benchmark::kMillisecond);

// What quorvane-pack create does: no one to tell the progress, so the image goes out at once.
void BM_BuildAndWriteFullImageWithoutProgress(benchmark::State& state)
{
    const Site site;
    static std::array<std::uint8_t, image::kImageCapacity> buffer;
    const std::string output = (site.folder / "a.bin").string();
    for (auto _ : state) {
        if (image::packImage(site.sources, buffer, output, {}) != image::BuildCheck::Fits)
            state.SkipWithError("the site did not fit");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(image::kMaxImageFileSize));
}
BENCHMARK(BM_BuildAndWriteFullImageWithoutProgress)->Unit(benchmark::kMillisecond);

void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    const Site site;
    static std::array<std::uint8_t, image::kMaxImageFileSize> file;
    file.fill(0x20);
    const std::string output = (site.folder / "a.bin").string();
    const std::string temporary = (site.folder / ".a.bin.tmp").string();
    for (auto _ : state) {
        // O_EXCL succeeds on every pass because the rename below has moved the previous temporary
        // file away.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 ||
            std::rename(temporary.c_str(), output.c_str()) != 0)
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
