// The space analysis: walks a folder tree through directory listings only and
// adds up bytes and files per folder. It never opens, changes or deletes a
// file, and never follows a junction or link, so the walk cannot loop. The
// walk keeps its own stack of folders rather than recursing, so no depth of
// folders can exhaust the worker's thread stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_handle.h"
#include "jobs/space_scan_state.h"
#include "platform/platform.h"

namespace halvorine {

// Entries at this depth or above become children (the scanned folder is depth
// 0); deeper levels are walked for their totals only.
inline constexpr std::uint32_t space_deepest_kept_depth = 5;
// Folders at this depth or above update `current` when they finish.
inline constexpr std::uint32_t space_deepest_current_depth = 2;
inline constexpr std::size_t space_most_children = 500;

// The listing of one folder; none when it cannot be opened. The job uses
// platform::list_directory; tests hand in a fake tree.
using ListDirectory = std::function<std::optional<std::vector<platform::DirectoryEntry>>(const std::string& path)>;

// `parent` and `name` joined by `separator`, without doubling a separator
// that ends `parent` (as in a drive root "C:\").
std::string join_path(std::string_view parent, std::string_view name, char separator = platform::directory_separator);

// Junctions, symbolic links and other name-surrogate reparse points.
bool is_name_surrogate(const platform::DirectoryEntry& entry);

// The node of `path` at `depth`: the whole tree below it, with each folder's
// children largest first (a stable order for equal sizes) and at most 500 of
// them, while the totals count everything. Reads the stop flag before each
// entry; after a stop every folder in progress keeps what it gathered. Adds
// each folder's own files to the state once that folder is done, counts
// folders whose listing fails as unreadable, and never holds the job's mutex
// while listing.
FolderNode scan_folder(const std::string& path, std::uint32_t depth, const ListDirectory& list,
                       const JobContext<SpaceScanState>& job);

// The worker body: scans `path` and stores the tree (the partial one after a
// stop) as the result, its root named by the whole path.
void run_space_scan_job(const std::string& path, const ListDirectory& list, const JobContext<SpaceScanState>& job);

// Starts the analysis of `path` (a drive root such as "C:\") on a thread of
// its own.
JobHandle<SpaceScanState> start_space_scan_job(std::string path);
JobHandle<SpaceScanState> start_space_scan_job(std::string path, ListDirectory list);

}  // namespace halvorine
