// What the space analyser page shows, worked out from the application state
// and one frame's copy of the job's state. No drawing here: the page draws
// what these functions return and hands its clicks back to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/space_scan_state.h"
#include "main/app_state.h"
#include "platform/platform.h"

namespace halvorine {

// One frame's copy of the job, taken under its lock once. The tree behind
// `result` is read without the lock: the worker never changes it once stored.
struct SpaceJobView {
    bool has_job = false;
    bool running = false;
    std::string current;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t unreadable = 0;
    std::shared_ptr<const FolderNode> result;
};

SpaceJobView space_job_view(const std::optional<JobHandle<SpaceScanState>>& job);

// The settings row and the start/stop button.
struct SpaceControls {
    bool settings_enabled = true;  // false while the job runs
    std::string button_text;       // "Parar" while the job runs, else "Analisar"
    bool button_enabled = false;   // no sample disks shown and a letter chosen
};

SpaceControls space_controls(const AppState& state, const SpaceJobView& job);

// Starts an analysis of a path; the page passes start_space_scan_job.
using StartSpaceScan = std::function<JobHandle<SpaceScanState>(std::string path)>;

// The path scanned for a drive letter: "C:\".
std::string space_root_path(char letter);

// A click on the start/stop button: nothing with the sample disks shown;
// a stop request (the handle stays) while the job runs; otherwise, with a
// letter chosen, a new analysis of that drive's root from an empty descent
// path, whose handle replaces (and so stops) the old one.
void click_space_button(AppState& state, const StartSpaceScan& start);

// The folder shown: the descent path walked from the root. An index past the
// children of the node reached cuts the path there (a path left from an
// earlier tree is repaired this way).
const FolderNode& space_folder_shown(const FolderNode& root, std::vector<std::uint64_t>& path);

// The root's name, then the names along the path (which must be valid).
std::vector<std::string> space_breadcrumb(const FolderNode& root, const std::vector<std::uint64_t>& path);

// The full path of the folder shown: the root's name (the scanned path) joined
// with the names along the path (which must be valid).
std::string space_shown_path(const FolderNode& root, const std::vector<std::uint64_t>& path,
                             char separator = platform::directory_separator);

// A click on breadcrumb entry `entry` (0 for the root) cuts the path to its
// first `entry` indices.
void click_space_breadcrumb(std::vector<std::uint64_t>& path, std::size_t entry);

// "{} arquivos, {}…" while the job runs.
std::string space_progress_text(std::uint64_t files, std::uint64_t bytes);
// "{} arquivos • {} • {} pastas sem permissão de leitura": the whole scan's totals.
std::string space_summary_text(const FolderNode& root, std::uint64_t unreadable);

// One row of the table: a child of the folder shown.
struct SpaceRow {
    std::string name;
    std::string size_text;   // format_size of its bytes
    std::string files_text;  // decimal
    float share = 0.0f;      // of the folder's bytes; 0 when the folder holds none
    std::string share_text;  // "{:.1}%"
    bool is_folder = false;
    bool opens = false;      // a folder with children: the hand pointer and a click descend
};

SpaceRow space_row(const FolderNode& child, std::uint64_t folder_bytes);

// A click on row `index` of the folder shown descends into it when it opens.
void click_space_row(std::vector<std::uint64_t>& path, const FolderNode& folder, std::size_t index);

// The file explorer with the folder shown as its single argument (never
// through a shell; the argument is quoted as one when the program starts).
struct ExplorerRequest {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const ExplorerRequest&) const = default;
};

ExplorerRequest explorer_request(const std::string& explorer, const std::string& folder);

}  // namespace halvorine
