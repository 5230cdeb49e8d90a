// What the disk benchmark shares with the interface: its status, the rows it
// has measured so far and how it ended. Written by the worker under the job's
// mutex, copied by the benchmark page once per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvorine {

// One measured block size; speeds in MB/s with 1 MB = 1,048,576 bytes.
struct BenchmarkRow {
    std::uint64_t block_size = 0;
    double sequential_read = 0.0;
    double sequential_write = 0.0;
    double random_read = 0.0;
    double random_write = 0.0;
    bool operator==(const BenchmarkRow&) const = default;
};

struct BenchmarkState {
    std::string status;                // what the job is doing, or how it ended
    std::vector<BenchmarkRow> rows;    // one per finished block size, in the order measured
    std::optional<std::string> error;  // the failure text, when the run failed
    float progress = 0.0f;             // completed share of the whole run, 0 to 1
    bool operator==(const BenchmarkState&) const = default;
};

}  // namespace halvorine
