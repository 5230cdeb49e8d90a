/*
 * Fills a table of 600 block results by timing reads at evenly spaced positions on one physical
 * disk. start_surface_test_job copies the settings into the worker, which opens the disk, gives
 * its handle to an OpenDevice and passes read and clock functions to read_surface_blocks. That
 * loop derives the layout once, then times, classifies and records block after block. Results
 * reach the interface through SurfaceTestState, written under the job's mutex; a disk that cannot
 * be opened leaves a message there and no block results.
 */
#include "jobs/surface_test.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "jobs/aligned_buffer.h"
#include "platform/platform.h"

namespace halvorine {

SurfaceGeometry surface_geometry(const SurfaceTestInput& input) {
    SurfaceGeometry g;
    // A sector size of 0 also becomes 512 here, so the divisions below never divide by zero.
    g.alignment = std::max<std::uint64_t>(input.bytes_per_sector, surface_min_alignment);
    // A range of 1,000,000,000 bytes with 512-byte sectors gives 1,666,666, rounded down to
    // 1,666,560. The 600 blocks then cover 999,936,000 bytes, and the last 64,000 belong to no
    // block.
    g.block_size = input.range_size / surface_block_count / g.alignment * g.alignment;
    // With blocks of 1,666,560 bytes, a quick test reads the first 1,048,576 of each; a complete
    // one reads that and then the remaining 617,984.
    g.read_length = input.complete_read ? g.block_size : std::min(g.block_size, surface_chunk_size);
    g.base_offset = input.range_start / g.alignment * g.alignment;
    return g;
}

std::optional<std::uint64_t> surface_position(const SurfaceGeometry& geometry, std::size_t block,
                                              std::uint64_t bytes_read) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t index = block;
    // Each step is checked before it is computed, because unsigned arithmetic would wrap to a low
    // position and the wrong place would be read. The zero test protects the division: block_size
    // is 0 when the range is smaller than 600 aligned units.
    if (geometry.block_size != 0 && index > top / geometry.block_size) return std::nullopt;
    const std::uint64_t into_range = index * geometry.block_size;
    if (into_range > top - bytes_read) return std::nullopt;
    const std::uint64_t relative = into_range + bytes_read;
    if (geometry.base_offset > top - relative) return std::nullopt;
    return geometry.base_offset + relative;
}

BlockStatus classify_block(bool readable, std::uint64_t bytes_read, double elapsed_seconds) {
    if (!readable) return BlockStatus::Error;
    // Short reads are never judged by their speed: timer noise would make
    // small blocks look slow.
    if (!(elapsed_seconds > surface_slow_seconds)) return BlockStatus::Ok;
    // The time is above 0.5 s here, so the divisor is never zero. 1,048,576 bytes in 0.8 s is 1.25
    // MB/s, hence Slow; 16 times as much in that time is 20 MB/s, which still counts as Ok.
    const double speed = static_cast<double>(bytes_read) / 1048576.0 / elapsed_seconds;
    return speed < surface_slow_speed ? BlockStatus::Slow : BlockStatus::Ok;
}

void record_block(SurfaceTestState& state, std::size_t block, BlockStatus status) {
    if (block >= surface_block_count) return;
    state.blocks[block] = status;
    if (status == BlockStatus::Error) ++state.errors;
    // Set from the index rather than incremented, so it is right only while blocks are recorded in
    // ascending order, as read_surface_blocks does.
    state.blocks_done = block + 1;
}

std::string surface_open_failure_message(bool access_denied, const std::string& system_text) {
    if (access_denied) return surface_permission_message;
    return "Não foi possível abrir o disco: " + system_text;
}

std::string physical_drive_path(std::uint32_t disk_number) {
    return "\\\\.\\PhysicalDrive" + std::to_string(disk_number);
}

void read_surface_blocks(const SurfaceTestInput& input, const SurfaceReads& reads,
                         const JobContext<SurfaceTestState>& context) {
    const SurfaceGeometry g = surface_geometry(input);
    // One buffer for the whole test; no read is ever longer than it.
    AlignedBuffer buffer(surface_chunk_size);
    for (std::size_t block = 0; block < surface_block_count; ++block) {
        // Blocks not reached before a stop are not recorded and stay NotRead.
        if (context.stop_requested()) return;
        const double started = reads.seconds();
        std::uint64_t bytes_read = 0;
        bool readable = true;
        while (bytes_read < g.read_length) {
            // Leaves only the chunk loop, so the block in progress is still classified and
            // recorded below; the check at the top of the next round ends the test.
            if (context.stop_requested()) break;
            const std::uint64_t chunk = std::min(surface_chunk_size, g.read_length - bytes_read);
            const std::optional<std::uint64_t> position = surface_position(g, block, bytes_read);
            // A missing position short-circuits the test, so the device is not asked to read.
            // Either failure gives up the rest of this block only; the next block is still tried.
            if (!position || !reads.read(*position, buffer.data(), static_cast<std::size_t>(chunk))) {
                readable = false;
                break;
            }
            // Serves both as the offset of the next chunk and as the amount used for the speed.
            // The buffer is overwritten by each chunk, since its contents are not examined.
            bytes_read += chunk;
        }
        const double elapsed = reads.seconds() - started;
        const BlockStatus status = classify_block(readable, bytes_read, elapsed);
        context.update([&](SurfaceTestState& state) { record_block(state, block, status); });
    }
}

namespace {

// Closes the device however the block loop ends, before the job reports done.
class OpenDevice {
public:
    explicit OpenDevice(platform::ReadDevice device) : device_(device) {}
    // A copy would close the same device a second time.
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    ~OpenDevice() { platform::close_read_device(device_); }
    platform::ReadDevice get() const { return device_; }

private:
    platform::ReadDevice device_;
};

}  // namespace

void run_surface_test_job(const SurfaceTestInput& input, const JobContext<SurfaceTestState>& context) {
    platform::ReadDeviceOpening opening = platform::open_device_for_reading(physical_drive_path(input.disk_number));
    if (!opening.device) {
        const std::string message = surface_open_failure_message(opening.access_denied, opening.error);
        context.update([&](SurfaceTestState& state) { state.message = message; });
        return;
    }
    // Constructed only after a successful opening, so there is always a device to close. It must
    // outlive `reads`, whose lambda refers to it.
    const OpenDevice device(*opening.device);
    SurfaceReads reads;
    reads.read = [&device](std::uint64_t position, std::uint8_t* into, std::size_t length) {
        return platform::read_device_at(device.get(), position, into, length);
    };
    reads.seconds = [] { return platform::read_clock_seconds(); };
    read_surface_blocks(input, reads, context);
}

JobHandle<SurfaceTestState> start_surface_test_job(std::uint32_t disk_number, std::uint64_t range_start,
                                                   std::uint64_t range_size, std::uint32_t bytes_per_sector,
                                                   bool complete_read) {
    SurfaceTestInput input;
    // Assigned by name because the struct puts the size before the start while the parameters do
    // the opposite; both are 64-bit, so a swap would compile silently.
    input.range_size = range_size;
    input.range_start = range_start;
    input.disk_number = disk_number;
    input.bytes_per_sector = bytes_per_sector;
    input.complete_read = complete_read;
    return start_job(
        SurfaceTestState{},
        [input](const JobContext<SurfaceTestState>& context) { run_surface_test_job(input, context); },
        [](SurfaceTestState& state, const std::string& text) {
            // An abnormal end (no memory for the buffer) must not look like a
            // test that simply stopped.
            state.message = "O teste de superfície foi interrompido: " + text;
        });
}

void release_surface_test_job(std::optional<JobHandle<SurfaceTestState>>& job) {
    // The handle's own release sets the stop flag before letting go.
    job.reset();
}

}  // namespace halvorine
