// The surface test: reads one disk's range through the physical disk device
// in 600 equal blocks and marks each as read normally, slowly or not at all.
// It never writes. The block arithmetic, the classification and the block
// loop are plain code over a device given as functions, so they run against
// fakes; run_surface_test_job joins them to the platform's device reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "jobs/job_handle.h"

namespace halvorine {

enum class BlockStatus : std::uint8_t { NotRead = 0, Ok = 1, Slow = 2, Error = 3 };

inline constexpr std::size_t surface_block_count = 600;
inline constexpr std::uint64_t surface_min_alignment = 512;
inline constexpr std::uint64_t surface_chunk_size = 1048576;  // the largest read, and the buffer's size
inline constexpr double surface_slow_speed = 20.0;            // MB/s, 1 MB = 1,048,576 bytes
inline constexpr double surface_slow_seconds = 0.5;

struct SurfaceTestState {
    std::array<BlockStatus, surface_block_count> blocks{};  // block 0 first
    std::optional<std::string> message{};  // set when the disk cannot be opened (or the job failed)
    std::uint64_t blocks_done = 0;         // index of the last classified block + 1
    std::uint64_t errors = 0;              // blocks in state Error
    bool operator==(const SurfaceTestState&) const = default;
};

// What the worker is started with. For a whole disk the range is 0 and the
// disk's size; for a partition its offset and size.
struct SurfaceTestInput {
    std::uint64_t range_size = 0;
    std::uint64_t range_start = 0;
    std::uint32_t disk_number = 0;
    std::uint32_t bytes_per_sector = 0;
    bool complete_read = false;
};

// Where the blocks lie. Every position and length is a whole multiple of
// `alignment`, as physical disk devices require.
struct SurfaceGeometry {
    std::uint64_t alignment = surface_min_alignment;  // bytes per sector, at least 512
    std::uint64_t block_size = 0;   // range size ÷ 600, rounded down to the alignment
    std::uint64_t read_length = 0;  // what is read of each block
    std::uint64_t base_offset = 0;  // range start, rounded down to the alignment
    bool operator==(const SurfaceGeometry&) const = default;
};

SurfaceGeometry surface_geometry(const SurfaceTestInput& input);

// The device position of byte `bytes_read` of block `block`; none when it
// does not fit in 64 bits (such a block cannot be read and counts as failed).
std::optional<std::uint64_t> surface_position(const SurfaceGeometry& geometry, std::size_t block,
                                              std::uint64_t bytes_read);

// A readable block is slow when it took over 0.5 s at under 20 MB/s.
BlockStatus classify_block(bool readable, std::uint64_t bytes_read, double elapsed_seconds);

// Records block `block`'s status and the counters (called under the job's lock).
void record_block(SurfaceTestState& state, std::size_t block, BlockStatus status);

inline constexpr const char* surface_permission_message = "Para ler o disco, abra o Halvorine como administrador.";
// The text shown when the disk cannot be opened.
std::string surface_open_failure_message(bool access_denied, const std::string& system_text);

// "\\.\PhysicalDrive" and the disk number.
std::string physical_drive_path(std::uint32_t disk_number);

// The device as the block loop sees it.
struct SurfaceReads {
    // Reads exactly `length` bytes at `position` into `into`; false when
    // positioning or reading failed.
    std::function<bool(std::uint64_t position, std::uint8_t* into, std::size_t length)> read;
    // Seconds of a monotonic clock.
    std::function<double()> seconds;
};

// The 600 blocks, one after the other: the stop flag is read before each
// block and before each chunk; the device is read without the lock, which is
// taken once per block to record it. A stop ends the test after the block in
// progress, classified from what was read of it.
void read_surface_blocks(const SurfaceTestInput& input, const SurfaceReads& reads,
                         const JobContext<SurfaceTestState>& context);

// The worker body: opens the disk for reading only, reads its blocks and
// closes the disk before returning.
void run_surface_test_job(const SurfaceTestInput& input, const JobContext<SurfaceTestState>& context);

JobHandle<SurfaceTestState> start_surface_test_job(std::uint32_t disk_number, std::uint64_t range_start,
                                                   std::uint64_t range_size, std::uint32_t bytes_per_sector,
                                                   bool complete_read);

// Giving up a window's job: sets its stop flag (when there is one) and lets go
// of the handle; never waits for the worker.
void release_surface_test_job(std::optional<JobHandle<SurfaceTestState>>& job);

}  // namespace halvorine
