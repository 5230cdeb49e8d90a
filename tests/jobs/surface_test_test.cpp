/*
 * Checks a disk surface test at three levels: the arithmetic that splits a range into 600 blocks,
 * the read loop, and the job that runs it. The arithmetic and classification tests call plain
 * functions with fixed numbers. The loop tests run synchronously against a fake device that logs
 * reads and owns the clock, so timing, failures and stops happen at exact positions. Results are
 * read from the shared state the loop fills in. The last tests start real jobs and read a
 * temporary file through the platform layer.
 */
#include "jobs/surface_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace halvorine {
namespace {

// Typed as 64-bit so that products such as 4 * GiB are computed in 64 bits; in 32 bits 4 GiB would
// become 0.
constexpr std::uint64_t MiB = 1048576;
constexpr std::uint64_t GiB = 1024 * MiB;

// Values go in unchanged, so a misaligned start or a sector size of 0 reaches the code under test
// exactly as a case gives it.
SurfaceTestInput input_of(std::uint64_t start, std::uint64_t size, std::uint32_t sector, bool complete) {
    SurfaceTestInput input;
    input.range_start = start;
    input.range_size = size;
    input.bytes_per_sector = sector;
    input.complete_read = complete;
    return input;
}

// ---------------------------------------------------------------- block arithmetic

TEST(SurfaceGeometry, BlocksFollowTheAlignmentAndTheMode) {
    // The expected geometry lists, in order, the alignment, the block size, the bytes read per
    // block and the aligned start. The block size is the range divided by 600, rounded down to the
    // alignment: 4294967296 / 600 = 7158278, which gives 13981 * 512 = 7158272, or 1747 * 4096 =
    // 7155712 with 4096-byte sectors. Quick mode caps the bytes read at 1 MiB, and a sector size
    // of 0 counts as 512.
    struct Case {
        const char* what;
        SurfaceTestInput input;
        SurfaceGeometry expected;
    };
    const std::vector<Case> cases = {
        {"4 GiB partition, quick", input_of(0, 4 * GiB, 512, false), {512, 7158272, MiB, 0}},
        {"4 GiB partition, complete", input_of(0, 4 * GiB, 512, true), {512, 7158272, 7158272, 0}},
        {"4096-byte sectors", input_of(0, 4 * GiB, 4096, true), {4096, 7155712, 7155712, 0}},
        {"sector size reported as 0", input_of(0, 4 * GiB, 0, false), {512, 7158272, MiB, 0}},
        {"blocks under 1 MiB are read whole in quick mode", input_of(0, 600 * 4096 + 77, 512, false),
         {512, 4096, 4096, 0}},
        {"range under 600 alignment units", input_of(0, 600 * 512 - 1, 512, true), {512, 0, 0, 0}},
        {"unaligned start is rounded down", input_of(1000 * 512 + 7, 600 * MiB, 512, false),
         {512, MiB, MiB, 1000 * 512}},
        {"unaligned start, 4096 sectors", input_of(5000, 600 * MiB, 4096, false), {4096, MiB, MiB, 4096}},
    };
    for (const Case& c : cases) EXPECT_EQ(surface_geometry(c.input), c.expected) << c.what;
}

// A position is start + block * block size + offset, and it must come back empty when any step
// passes 64 bits, because a wrapped value would look like a valid place near the start of the
// disk.
TEST(SurfaceGeometry, PositionsThatDoNotFitAreRefused) {
    const SurfaceGeometry g{512, 7158272, MiB, 1000 * 512};
    EXPECT_EQ(surface_position(g, 0, 0), 1000u * 512);
    EXPECT_EQ(surface_position(g, 599, 3 * MiB), 1000u * 512 + 599u * 7158272 + 3 * MiB);

    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // The start is 2^64 - 1024, so an offset of 512 still fits, while 1024 lands exactly on 2^64
    // and is refused. Block 1 overflows as well, since one block here is far larger than the 1024
    // bytes left.
    const SurfaceGeometry near_end{512, top / 512 / 600 * 512, MiB, top - 1023};
    EXPECT_EQ(surface_position(near_end, 0, 512), top - 511);
    EXPECT_EQ(surface_position(near_end, 0, 1024), std::nullopt);
    EXPECT_EQ(surface_position(near_end, 1, 0), std::nullopt);
    // Here the multiplication itself overflows: 3 * (2^63 - 1) wraps to 2^63 - 3, which looks
    // harmless, so checking only the additions would miss it.
    const SurfaceGeometry huge_blocks{512, top / 2, MiB, 0};
    EXPECT_EQ(surface_position(huge_blocks, 3, 0), std::nullopt);
}

// ---------------------------------------------------------------- classification

TEST(SurfaceClassification, SlowOnlyWhenLongAndUnderTwentyMegabytesASecond) {
    // Slow needs both conditions: more than 0.5 s and less than 20 MiB per second. The 7158272
    // bytes in 0.4 s run at about 17 MiB/s, under the limit, and stay Ok only because of the short
    // time; the same bytes in 3 s run at about 2.3 MiB/s and are Slow. An unreadable block is an
    // Error whatever its time.
    struct Case {
        bool readable;
        std::uint64_t bytes;
        double seconds;
        BlockStatus expected;
    };
    const std::vector<Case> cases = {
        {false, 0, 0.0, BlockStatus::Error},
        {false, 8 * MiB, 0.1, BlockStatus::Error},
        {true, 0, 0.0, BlockStatus::Ok},             // an empty block
        {true, MiB, 0.5, BlockStatus::Ok},           // 2 MB/s, but not over 0.5 s
        {true, MiB, 0.5001, BlockStatus::Slow},
        {true, 20 * MiB, 1.0, BlockStatus::Ok},      // exactly 20 MB/s is not below
        {true, 20 * MiB - 1, 1.0, BlockStatus::Slow},
        {true, 7158272, 0.4, BlockStatus::Ok},       // fast whole block
        {true, 7158272, 3.0, BlockStatus::Slow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_block(c.readable, c.bytes, c.seconds), c.expected)
            << c.readable << " " << c.bytes << " " << c.seconds;
}

// A slow block counts as done but not as an error, so three recorded blocks give blocks_done 3 and
// errors 1. Blocks that were not recorded keep their initial NotRead.
TEST(SurfaceClassification, RecordingSetsTheBlockAndTheCounters) {
    SurfaceTestState state;
    record_block(state, 0, BlockStatus::Ok);
    record_block(state, 1, BlockStatus::Error);
    record_block(state, 2, BlockStatus::Slow);
    EXPECT_EQ(state.blocks[1], BlockStatus::Error);
    EXPECT_EQ(state.blocks[2], BlockStatus::Slow);
    EXPECT_EQ(state.blocks[3], BlockStatus::NotRead);
    EXPECT_EQ(state.blocks_done, 3u);
    EXPECT_EQ(state.errors, 1u);
}

// When access is denied the system's own text is dropped in favour of advice to run as
// administrator; for other failures that text is appended, so the user sees the cause.
TEST(SurfaceMessages, PermissionAndOtherOpeningFailures) {
    EXPECT_EQ(surface_open_failure_message(true, "Acesso negado. (os error 5)"),
              "Para ler o disco, abra o Halvorine como administrador.");
    EXPECT_EQ(surface_open_failure_message(false, "O sistema não pode encontrar o arquivo especificado. (os error 2)"),
              "Não foi possível abrir o disco: O sistema não pode encontrar o arquivo especificado. (os error 2)");
    EXPECT_EQ(physical_drive_path(0), "\\\\.\\PhysicalDrive0");
    EXPECT_EQ(physical_drive_path(12), "\\\\.\\PhysicalDrive12");
}

// ---------------------------------------------------------------- the block loop on a fake device

struct Read {
    std::uint64_t position;
    std::size_t length;
    bool operator==(const Read&) const = default;
};

// A device that logs its reads and keeps its own clock. `react` may fail a
// read, advance the clock or set the stop flag.
struct FakeDevice {
    // Each read is logged before `react` decides its outcome, so failed reads are in the list too.
    // Tests that count reads per block rely on this.
    std::vector<Read> reads;
    double now = 100.0;
    std::function<bool(FakeDevice&, const Read&)> react = [](FakeDevice&, const Read&) { return true; };

    // The callbacks capture this object by pointer, so the device must outlive the returned
    // SurfaceReads. They look up `react` at each call, which lets a test replace it at any time
    // before the loop runs.
    SurfaceReads as_reads() {
        SurfaceReads r;
        r.read = [this](std::uint64_t position, std::uint8_t* into, std::size_t length) {
            EXPECT_NE(into, nullptr);
            // The loop must hand over a buffer aligned to 4096 bytes, whatever the sector size of
            // the range.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(into) % 4096, 0u);
            const Read read{position, length};
            reads.push_back(read);
            return react(*this, read);
        };
        r.seconds = [this] { return now; };
        return r;
    }
};

// Gives each test a new context, stop flag and device, so a flag set in one test cannot leak into
// the next.
struct SurfaceLoop : ::testing::Test {
    JobContext<SurfaceTestState> context{std::make_shared<JobShared<SurfaceTestState>>(),
                                         std::make_shared<std::atomic<bool>>(false),
                                         std::make_shared<std::atomic<bool>>(false)};
    FakeDevice device;

    // Runs the loop on the calling thread, so it has finished when this returns and the state can
    // be read directly. The result refers to the state inside the context and lives as long as the
    // fixture.
    const SurfaceTestState& run(const SurfaceTestInput& input) {
        read_surface_blocks(input, device.as_reads(), context);
        return context.shared->state;
    }
    // Block index of a read for a range starting at 0.
    static std::size_t block_of(const Read& read, std::uint64_t block_size) {
        return static_cast<std::size_t>(read.position / block_size);
    }
};

TEST_F(SurfaceLoop, CompleteReadCoversEveryBlockInAlignedChunksOfAtMostOneMebibyte) {
    const std::uint64_t block = 7158272;
    const SurfaceTestState& state = run(input_of(0, 4 * GiB, 512, true));
    // Each block of 7158272 bytes takes seven reads: six of 1 MiB, then the remaining 866816
    // bytes. Adding up the lengths as expected positions also proves that there are no gaps or
    // overlaps, even between blocks.
    ASSERT_EQ(device.reads.size(), 600u * 7);
    std::uint64_t expected_position = 0;
    for (std::size_t i = 0; i < device.reads.size(); ++i) {
        const Read& r = device.reads[i];
        ASSERT_EQ(r.position, expected_position) << i;
        ASSERT_EQ(r.length, i % 7 == 6 ? 866816u : MiB) << i;
        ASSERT_EQ(r.position % 512, 0u);
        expected_position += r.length;
    }
    EXPECT_EQ(expected_position, 600 * block);  // the last 4096 bytes of the range stay unread
    EXPECT_EQ(state.blocks_done, 600u);
    EXPECT_EQ(state.errors, 0u);
    EXPECT_TRUE(std::all_of(state.blocks.begin(), state.blocks.end(), [](BlockStatus s) { return s == BlockStatus::Ok; }));
    EXPECT_FALSE(state.message.has_value());
}

TEST_F(SurfaceLoop, QuickReadTakesTheFirstMebibyteOfEachBlockFromTheAlignedStart) {
    const std::uint64_t start = 2048 * 512 + 100;  // not on a sector boundary
    const SurfaceTestState& state = run(input_of(start, 4 * GiB, 512, false));
    ASSERT_EQ(device.reads.size(), 600u);
    for (std::size_t i = 0; i < 600; ++i)
        ASSERT_EQ(device.reads[i], (Read{2048 * 512 + i * 7158272, MiB})) << i;
    EXPECT_EQ(state.blocks_done, 600u);
}

// One byte short of 600 sectors makes the block size round down to 0. Empty blocks are still
// recorded as Ok, so the test finishes with all 600 done instead of stalling.
TEST_F(SurfaceLoop, TinyRangeReadsNothingAndMarksEveryBlockRead) {
    const SurfaceTestState& state = run(input_of(0, 600 * 512 - 1, 512, true));
    EXPECT_TRUE(device.reads.empty());
    EXPECT_EQ(state.blocks_done, 600u);
    EXPECT_TRUE(std::all_of(state.blocks.begin(), state.blocks.end(), [](BlockStatus s) { return s == BlockStatus::Ok; }));
}

TEST_F(SurfaceLoop, FailedReadsMarkTheirBlocksAndTheTestGoesOn) {
    const std::uint64_t block = 4 * MiB;
    // Block 3 fails on its second chunk, block 7 on its first.
    device.react = [&](FakeDevice&, const Read& r) {
        return r.position != 3 * block + MiB && r.position != 7 * block;
    };
    const SurfaceTestState& state = run(input_of(0, 600 * block, 512, true));
    EXPECT_EQ(state.blocks[3], BlockStatus::Error);
    EXPECT_EQ(state.blocks[7], BlockStatus::Error);
    EXPECT_EQ(state.blocks[4], BlockStatus::Ok);
    EXPECT_EQ(state.errors, 2u);
    EXPECT_EQ(state.blocks_done, 600u);
    // A failed block is left at its failing chunk.
    std::vector<std::size_t> per_block(600, 0);
    for (const Read& r : device.reads) ++per_block[block_of(r, block)];
    EXPECT_EQ(per_block[3], 2u);
    EXPECT_EQ(per_block[7], 1u);
    EXPECT_EQ(per_block[8], 4u);
}

TEST_F(SurfaceLoop, SlowBlocksAreThoseThatTookLongAtLowSpeed) {
    const std::uint64_t block = 2 * MiB;
    // Each block takes two reads, so its time is twice the step added here. The remaining blocks
    // take 0 s on this clock and must come out Ok.
    device.react = [&](FakeDevice& d, const Read& r) {
        const std::size_t i = block_of(r, block);
        if (i == 5) d.now += 0.3;   // 2 MiB in 0.6 s: slow
        if (i == 6) d.now += 0.05;  // 2 MiB in 0.1 s: fast
        if (i == 8) d.now += 0.2;   // 2 MiB in 0.4 s: slow speed, but not over 0.5 s
        return true;
    };
    const SurfaceTestState& state = run(input_of(0, 600 * block, 512, true));
    EXPECT_EQ(state.blocks[4], BlockStatus::Ok);
    EXPECT_EQ(state.blocks[5], BlockStatus::Slow);
    EXPECT_EQ(state.blocks[6], BlockStatus::Ok);
    EXPECT_EQ(state.blocks[8], BlockStatus::Ok);
    EXPECT_EQ(state.errors, 0u);
}

TEST_F(SurfaceLoop, StopDuringBlockTenEndsTheTestWithThatBlockClassified) {
    const std::uint64_t block = 4 * MiB;
    device.react = [&](FakeDevice&, const Read& r) {
        // The flag goes up during the second chunk of block 10, and that read still succeeds. The
        // loop notices before the third chunk, classifies the block from what it has and stops,
        // leaving 11 blocks done and 10 * 4 + 2 = 42 reads.
        if (r.position == 10 * block + MiB) context.stop->store(true);
        return true;
    };
    const SurfaceTestState& state = run(input_of(0, 600 * block, 512, true));
    EXPECT_EQ(state.blocks_done, 11u);
    EXPECT_EQ(state.blocks[10], BlockStatus::Ok);
    EXPECT_EQ(state.blocks[11], BlockStatus::NotRead);
    EXPECT_EQ(state.blocks[599], BlockStatus::NotRead);
    // No chunk is read once the flag is seen.
    EXPECT_EQ(device.reads.back(), (Read{10 * block + MiB, MiB}));
    EXPECT_EQ(device.reads.size(), 10u * 4 + 2);
}

TEST_F(SurfaceLoop, StopBeforeTheFirstBlockReadsNothing) {
    context.stop->store(true);
    const SurfaceTestState& state = run(input_of(0, 4 * GiB, 512, false));
    EXPECT_TRUE(device.reads.empty());
    EXPECT_EQ(state, SurfaceTestState{});
}

// The aligned start is 2^64 - 512 - 100 MiB and blocks are 1 MiB, so from block 101 on no start
// position fits in 64 bits. Those blocks are recorded as errors, and the lower bound on the logged
// positions catches one that wrapped to a small number.
TEST_F(SurfaceLoop, ARangeEndingPastSixtyFourBitsFailsItsLastBlocksInsteadOfWrapping) {
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const SurfaceTestState& state = run(input_of(top - 100 * MiB, 600 * MiB, 512, false));
    for (const Read& r : device.reads) EXPECT_GE(r.position, top / 512 * 512 - 100 * MiB);
    EXPECT_EQ(state.blocks_done, 600u);
    EXPECT_GT(state.errors, 0u);
    EXPECT_EQ(state.blocks[599], BlockStatus::Error);
    EXPECT_EQ(state.blocks[0], BlockStatus::Ok);
}

// ---------------------------------------------------------------- the job and the device

bool wait_done(const JobHandle<SurfaceTestState>& handle) {
    for (int i = 0; i < 60000; ++i) {
        if (handle.is_done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(SurfaceJob, ADiskThatCannotBeOpenedEndsAtOnceWithItsMessage) {
    // No physical drive can be opened here (Linux, or Wine, or no rights).
    JobHandle<SurfaceTestState> job = start_surface_test_job(63, 0, 4 * GiB, 512, false);
    ASSERT_TRUE(wait_done(job));
    const SurfaceTestState state = job.snapshot();
    ASSERT_TRUE(state.message.has_value());
    // Either message is accepted because the reason for the refusal depends on where the tests
    // run; rfind with position 0 is a prefix check.
    EXPECT_TRUE(*state.message == surface_permission_message ||
                state.message->rfind("Não foi possível abrir o disco: ", 0) == 0)
        << *state.message;
    EXPECT_EQ(state.blocks_done, 0u);
    EXPECT_EQ(state.errors, 0u);
    EXPECT_EQ(state.blocks, SurfaceTestState{}.blocks);
}

TEST(SurfaceJob, ReleasingAWindowsJobSetsItsStopFlag) {
    std::optional<JobHandle<SurfaceTestState>> job = start_surface_test_job(63, 0, 4 * GiB, 512, false);
    // Taken before the release, which empties the optional; this shared pointer keeps the flag
    // readable afterwards.
    const std::shared_ptr<std::atomic<bool>> stop = job->stop_flag();
    release_surface_test_job(job);
    EXPECT_FALSE(job.has_value());
    EXPECT_TRUE(stop->load());
    std::optional<JobHandle<SurfaceTestState>> none;
    release_surface_test_job(none);  // nothing to release
    EXPECT_FALSE(none.has_value());
}

TEST(SurfaceDevice, ReadsWholeChunksAtTheirPositionAndFailsPastTheEnd) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "halvorine-surface-device-test.bin";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(i / 512));
    }
    const platform::ReadDeviceOpening opening = platform::open_device_for_reading(path.string());
    ASSERT_TRUE(opening.device.has_value()) << opening.error;
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    EXPECT_TRUE(platform::read_device_at(*opening.device, 3 * 512, buffer.data(), 1024));
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[1023], 4);
    // Only 512 of the 1024 bytes exist at sector 15. A partial read must count as a failure, not
    // as a short success.
    EXPECT_FALSE(platform::read_device_at(*opening.device, 15 * 512, buffer.data(), 1024));  // half past the end
    EXPECT_FALSE(platform::read_device_at(*opening.device, 16 * 512, buffer.data(), 512));
    // Closed before the removal because Windows can refuse to delete a file that is still open.
    // The removed path then serves as the missing device below.
    platform::close_read_device(*opening.device);
    std::filesystem::remove(path);

    const platform::ReadDeviceOpening missing = platform::open_device_for_reading(path.string());
    EXPECT_FALSE(missing.device.has_value());
    EXPECT_FALSE(missing.access_denied);
    EXPECT_FALSE(missing.error.empty());

    const double a = platform::read_clock_seconds();
    EXPECT_GE(platform::read_clock_seconds(), a);
}

}  // namespace
}  // namespace halvorine
