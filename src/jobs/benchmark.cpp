/*
 * Measures a drive's throughput through one temporary file. A start call packs the input and the
 * file calls into a job whose worker checks the free space, creates the file, runs the measurement
 * and then removes the file before writing the final state. The measurement fills the file once
 * and goes through the block sizes, timing four tests for each and publishing progress and
 * finished rows through the job context. Offsets, speeds, patterns and progress come from small
 * functions without file access, and file and clock calls go through a table of callables, so the
 * worker can run against substitutes.
 */
#include "jobs/benchmark.h"

#include <algorithm>
#include <exception>

namespace halvorine {

// ---------------------------------------------------------------- pure parts

std::string benchmark_file_name(std::uint32_t process_id) {
    return "Halvorine-benchmark-" + std::to_string(process_id) + ".tmp";
}

// Only the copy used for comparison is upper-cased; the returned path keeps the folder's spelling.
// Letter D with folder d:\tmp and process 42 gives d:\tmp\Halvorine-benchmark-42.tmp, while a
// folder on C: gives D:\Halvorine-benchmark-42.tmp. The letter itself is compared as given, so a
// lower-case one never matches the folder.
std::string benchmark_file_path_in(char letter, std::string_view temporary_folder, std::uint32_t process_id) {
    const std::string name = benchmark_file_name(process_id);
    std::string folder(temporary_folder);
    std::string upper = folder;
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (upper.size() >= 2 && upper[0] == letter && upper[1] == ':') {
        if (folder.back() == '\\' || folder.back() == '/') return folder + name;
        return folder + "\\" + name;
    }
    return std::string(1, letter) + ":\\" + name;
}

// The first comparison guards the unsigned subtraction in the second. For a 1024 MiB file, 1280
// MiB free passes and one byte less is refused.
std::optional<std::string> check_free_space(std::uint64_t size, std::optional<std::uint64_t> free) {
    // Compared without forming size + reserve, which a huge size would wrap.
    if (free && (*free < size || *free - size < benchmark_free_reserve))
        return std::string("Não há espaço livre suficiente para o arquivo de teste.");
    return std::nullopt;
}

// The product is formed in 64 bits because the last index of a 1 MiB chunk times 31153 no longer
// fits in 32. Byte 1 is 31153 >> 7 = 243.
void fill_preparation_pattern(AlignedBuffer& buffer) {
    std::uint8_t* bytes = buffer.data();
    for (std::size_t i = 0; i < buffer.size(); ++i) bytes[i] = std::uint8_t((std::uint64_t(i) * 31153u) >> 7);
}

void fill_block_pattern(AlignedBuffer& buffer) {
    std::uint8_t* bytes = buffer.data();
    for (std::size_t j = 0; j < buffer.size(); ++j) bytes[j] = std::uint8_t((std::uint64_t(j) * 1591u) >> 3);
}

// A zero state would stay zero for good, so the seed must not be zero; from any other value the
// state never reaches zero.
std::uint64_t xorshift_next(std::uint64_t& x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

namespace {

bool is_random(BenchmarkTest test) {
    return test == BenchmarkTest::RandomRead || test == BenchmarkTest::RandomWrite;
}
bool is_read(BenchmarkTest test) {
    return test == BenchmarkTest::SequentialRead || test == BenchmarkTest::RandomRead;
}

}  // namespace

// Random offsets are whole multiples of the block size below blocks × block_size, so a transfer
// stays aligned and inside the file. With 16 blocks of 65536, a drawn value of 35 picks block 3,
// offset 196608. The zero check avoids a remainder by zero.
std::uint64_t benchmark_offset(BenchmarkTest test, std::uint64_t n, std::uint64_t block_size, std::uint64_t blocks,
                               std::uint64_t& x) {
    if (!is_random(test)) return n * block_size;
    const std::uint64_t value = xorshift_next(x);
    return blocks == 0 ? 0 : block_size * (value % blocks);
}

double benchmark_speed(std::uint64_t bytes, double seconds) {
    return double(bytes) * (1.0 / 1048576.0) / std::max(seconds, benchmark_shortest_time);
}

std::string benchmark_test_status(BenchmarkTest test, std::uint64_t block_size) {
    std::string text = is_read(test) ? "Leitura" : "Gravação";
    text += is_random(test) ? " aleatória" : " sequencial";
    return text + " — blocos de " + std::to_string(block_size / 1024) + " KB";
}

float preparation_progress(std::uint64_t written, std::uint64_t size) {
    return float(written) * benchmark_preparation_share / float(size);
}

// Starts where preparation ends: 0 finished tests give 0.2, 12 give 0.6 and 24 give 1.0, up to
// float rounding.
float tests_progress(int finished) { return float(finished) * 0.8f / 24.0f + 0.2f; }

// ---------------------------------------------------------------- the worker

BenchmarkFiles system_benchmark_files() {
    BenchmarkFiles files;
    files.file_path = benchmark_file_path;
    files.create_new = platform::create_new_empty_file;
    files.open = platform::open_unbuffered_file;
    files.read_at = platform::unbuffered_read_at;
    files.write_at = platform::unbuffered_write_at;
    files.close = platform::close_unbuffered_file;
    files.remove = platform::remove_file;
    files.now_nanoseconds = platform::monotonic_nanoseconds;
    return files;
}

std::string benchmark_file_path(char letter) {
    return benchmark_file_path_in(letter, platform::temporary_folder(), platform::current_process_id());
}

namespace {

// Closes the open test file however run_benchmark leaves.
class OpenFile {
public:
    OpenFile(const BenchmarkFiles& files, platform::UnbufferedFile file) : files_(files), file_(file) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { files_.close(file_); }
    platform::UnbufferedFile get() const { return file_; }

private:
    // Held by reference, so the call table must outlive this object.
    const BenchmarkFiles& files_;
    platform::UnbufferedFile file_;
};

// A clock reading earlier than the start counts as zero instead of wrapping to a huge time. Whole
// seconds and the remainder are converted separately: 1,500,000,000 ns becomes 1 + 0.5.
double seconds_between(std::uint64_t start, std::uint64_t now) {
    const std::uint64_t elapsed = now >= start ? now - start : 0;
    return double(elapsed / 1000000000u) + double(elapsed % 1000000000u) / 1e9;
}

}  // namespace

std::optional<std::string> run_benchmark(const std::string& path, std::uint64_t size,
                                         const JobContext<BenchmarkState>& job, const BenchmarkFiles& files) {
    job.update([](BenchmarkState& state) { state.status = "Preparando o arquivo de teste…"; });

    AlignedBuffer chunk(benchmark_chunk);
    fill_preparation_pattern(chunk);

    platform::UnbufferedOpen opened = files.open(path);
    if (!opened.file) return opened.error;
    // Built only after a successful open, so a failed one closes nothing. Its destructor runs
    // before the caller gets the result, hence before the file is removed.
    const OpenFile file(files, *opened.file);

    // Writes whole chunks only, so the size must be a multiple of 1 MiB for the last one to end
    // exactly at it.
    for (std::uint64_t written = 0; written < size;) {
        if (job.stop_requested()) return std::nullopt;
        if (auto error = files.write_at(file.get(), written, chunk.data(), chunk.size())) return error;
        written += chunk.size();
        const float progress = preparation_progress(written, size);
        job.update([&](BenchmarkState& state) { state.progress = progress; });
    }

    for (std::size_t k = 0; k < benchmark_block_sizes.size(); ++k) {
        const std::uint64_t block_size = benchmark_block_sizes[k];
        AlignedBuffer block(block_size);
        fill_block_pattern(block);
        std::array<double, 4> speeds{};

        for (std::size_t t = 0; t < benchmark_tests.size(); ++t) {
            const BenchmarkTest test = benchmark_tests[t];
            if (job.stop_requested()) return std::nullopt;
            const std::string status = benchmark_test_status(test, block_size);
            job.update([&](BenchmarkState& state) { state.status = status; });

            // A block larger than the file gives 0 blocks: the loop is skipped and the speed is 0.
            const std::uint64_t blocks = size / block_size;
            // Reseeding makes the random read and the random write of a block size follow the same
            // sequence of offsets.
            std::uint64_t x = benchmark_seed;
            std::uint64_t moved = 0;
            const std::uint64_t start = files.now_nanoseconds();
            for (std::uint64_t n = 0; n < blocks; ++n) {
                // The limit only prevents new transfers; one already running may finish later,
                // which is why the speed below uses a fresh clock reading.
                if (seconds_between(start, files.now_nanoseconds()) >= benchmark_test_time_limit) break;
                // Leaves just the transfer loop: the partial speed is still computed, and the
                // check before the next test ends the run.
                if (job.stop_requested()) break;
                const std::uint64_t offset = benchmark_offset(test, n, block_size, blocks, x);
                auto error = is_read(test) ? files.read_at(file.get(), offset, block.data(), block.size())
                                           : files.write_at(file.get(), offset, block.data(), block.size());
                if (error) return error;
                moved += block_size;
            }
            speeds[t] = benchmark_speed(moved, seconds_between(start, files.now_nanoseconds()));
            // Tests are counted across block sizes: k = 1 and t = 2 make 4 + 2 + 1 = 7 finished.
            const float progress =
                tests_progress(int(k) * benchmark_tests_per_block + int(t) + 1);
            job.update([&](BenchmarkState& state) { state.progress = progress; });
        }

        // The speeds follow the order of benchmark_tests, which must match the order of the row's
        // fields. A stop before the fourth test publishes no row for this block size.
        const BenchmarkRow row{block_size, speeds[0], speeds[1], speeds[2], speeds[3]};
        job.update([&](BenchmarkState& state) { state.rows.push_back(row); });
    }
    return std::nullopt;
}

void run_benchmark_job(const BenchmarkInput& input, const JobContext<BenchmarkState>& job,
                       const BenchmarkFiles& files) {
    if (auto refusal = check_free_space(input.size, input.free)) {
        job.update([&](BenchmarkState& state) { state.error = *refusal; });
        return;
    }
    const std::string path = files.file_path(input.letter);
    // A failed creation returns ahead of the removal below, so the path is deleted only after this
    // job has created it.
    if (auto error = files.create_new(path)) {
        job.update([&](BenchmarkState& state) { state.error = "Não foi possível criar o arquivo de teste: " + *error; });
        return;
    }

    std::optional<std::string> failure;
    try {
        failure = run_benchmark(path, input.size, job, files);
    } catch (const std::exception& error) {
        // Out of memory for a buffer, say: the file must still go.
        failure = error.what();
    } catch (...) {
        failure = unknown_failure_text;
    }
    // Reached after success, failure, stop or exception alike, since the exceptions were turned
    // into text above.
    const std::optional<std::string> removal = files.remove(path);

    job.update([&](BenchmarkState& state) {
        // A run failure takes precedence; a removal error is reported only when the run itself had
        // none.
        if (failure)
            state.error = "O teste falhou: " + *failure;
        else if (removal)
            state.error = "Não foi possível apagar " + path + ": " + *removal;
        state.status = job.stop_requested() ? "Cancelado" : "Concluído";
    });
}

JobHandle<BenchmarkState> start_benchmark_job(char letter, std::uint64_t size, std::optional<std::uint64_t> free) {
    return start_benchmark_job(letter, size, free, system_benchmark_files());
}

JobHandle<BenchmarkState> start_benchmark_job(char letter, std::uint64_t size, std::optional<std::uint64_t> free,
                                              BenchmarkFiles files) {
    BenchmarkInput input{letter, size, free};
    return start_job(
        BenchmarkState{},
        [input, files = std::move(files)](const JobContext<BenchmarkState>& job) {
            run_benchmark_job(input, job, files);
        },
        [](BenchmarkState& state, const std::string& text) { state.error = "O teste falhou: " + text; });
}

}  // namespace halvorine
