// The disk benchmark: a temporary test file of the chosen size on the chosen
// drive, filled once, then read and written sequentially and at random with
// six block sizes, past the system cache; the file is deleted at the end
// whatever happened. It never touches any other file.
//
// The worker reads its stop flag before each 1 MiB of preparation, before
// each of the 24 tests and before each block transfer, and holds the job's
// mutex only to write the state, never during file work.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/aligned_buffer.h"
#include "jobs/benchmark_state.h"
#include "jobs/job_handle.h"
#include "platform/platform.h"

namespace halvorine {

inline constexpr std::uint64_t benchmark_free_reserve = 268435456;  // 256 MiB left free beside the file
inline constexpr std::uint64_t benchmark_chunk = 1048576;          // preparation write
inline constexpr std::array<std::uint64_t, 6> benchmark_block_sizes{4096, 65536, 262144, 1048576, 4194304,
                                                                    8388608};
inline constexpr int benchmark_tests_per_block = 4;
inline constexpr int benchmark_test_count = 24;
inline constexpr double benchmark_test_time_limit = 1.5;  // seconds; no transfer starts later
inline constexpr std::uint64_t benchmark_seed = 0x9E3779B97F4A7C15ull;
inline constexpr double benchmark_shortest_time = 0.000001;  // seconds
inline constexpr float benchmark_preparation_share = 0.2f;

// The four tests of one block size, in the order they run.
enum class BenchmarkTest : std::uint8_t { SequentialRead, SequentialWrite, RandomRead, RandomWrite };
inline constexpr std::array<BenchmarkTest, 4> benchmark_tests{BenchmarkTest::SequentialRead,
                                                              BenchmarkTest::SequentialWrite,
                                                              BenchmarkTest::RandomRead, BenchmarkTest::RandomWrite};

// ---------------------------------------------------------------- pure parts

// "Halvorine-benchmark-{pid}.tmp".
std::string benchmark_file_name(std::uint32_t process_id);
// In the temporary folder when that folder lies on the drive (compared after
// upper-casing a to z), else in the drive's root.
std::string benchmark_file_path_in(char letter, std::string_view temporary_folder, std::uint32_t process_id);
// The refusal text when `free` is known and leaves less than the reserve
// beside the file; none otherwise.
std::optional<std::string> check_free_space(std::uint64_t size, std::optional<std::uint64_t> free);

// Byte i is ((i × 31153) >> 7) mod 256.
void fill_preparation_pattern(AlignedBuffer& buffer);
// Byte j is ((j × 1591) >> 3) mod 256.
void fill_block_pattern(AlignedBuffer& buffer);

// Marsaglia's 64-bit xorshift with the shifts 13, 7, 17: advances x and returns it.
std::uint64_t xorshift_next(std::uint64_t& x);

// The offset of transfer n of a test; a random test draws the next value of
// `x` (seeded with benchmark_seed at the start of each random test).
std::uint64_t benchmark_offset(BenchmarkTest test, std::uint64_t n, std::uint64_t block_size, std::uint64_t blocks,
                               std::uint64_t& x);

// MB/s with 1 MB = 1,048,576 bytes, over at least benchmark_shortest_time.
double benchmark_speed(std::uint64_t bytes, double seconds);

// "{Leitura|Gravação} {sequencial|aleatória} — blocos de {KiB} KB".
std::string benchmark_test_status(BenchmarkTest test, std::uint64_t block_size);

// Progress after preparing `written` bytes of `size`, and after `finished`
// of the 24 tests, in 32-bit arithmetic.
float preparation_progress(std::uint64_t written, std::uint64_t size);
float tests_progress(int finished);

// ---------------------------------------------------------------- the worker

// The file and clock calls the worker makes; system_benchmark_files() gives
// the platform's, tests hand in fakes.
struct BenchmarkFiles {
    std::function<std::string(char letter)> file_path;
    std::function<std::optional<std::string>(const std::string& path)> create_new;
    std::function<platform::UnbufferedOpen(const std::string& path)> open;
    std::function<std::optional<std::string>(platform::UnbufferedFile, std::uint64_t, std::uint8_t*, std::size_t)>
        read_at;
    std::function<std::optional<std::string>(platform::UnbufferedFile, std::uint64_t, const std::uint8_t*,
                                             std::size_t)>
        write_at;
    std::function<void(platform::UnbufferedFile)> close;
    std::function<std::optional<std::string>(const std::string& path)> remove;
    std::function<std::uint64_t()> now_nanoseconds;
};

BenchmarkFiles system_benchmark_files();

// The test file's path for the drive, on this system.
std::string benchmark_file_path(char letter);

struct BenchmarkInput {
    char letter = 'C';
    std::uint64_t size = 0;             // bytes, a whole number of MiB
    std::optional<std::uint64_t> free;  // absent: never refused for space
};

// Fills and measures the file at `path`, which exists. Returns the error of
// the first failing file operation; a stop request is a success. The file is
// closed on every way out.
std::optional<std::string> run_benchmark(const std::string& path, std::uint64_t size,
                                         const JobContext<BenchmarkState>& job, const BenchmarkFiles& files);

// The worker body: refusal, creation, run, deletion, final state.
void run_benchmark_job(const BenchmarkInput& input, const JobContext<BenchmarkState>& job,
                       const BenchmarkFiles& files);

JobHandle<BenchmarkState> start_benchmark_job(char letter, std::uint64_t size, std::optional<std::uint64_t> free);
JobHandle<BenchmarkState> start_benchmark_job(char letter, std::uint64_t size, std::optional<std::uint64_t> free,
                                              BenchmarkFiles files);

}  // namespace halvorine
