/*
 * Translates between the scan job, the tree of folders it produces and the texts and clicks of the
 * page. The place in the tree is kept as a path of child indices rather than pointers, so it can
 * outlast a tree and has to be checked against the current one. `space_folder_shown` does that
 * check and must run before the functions that follow the path unchecked. Clicks only lengthen,
 * cut or clear that path, or start and stop the job.
 */
#include "tools/space_model.h"

#include <charconv>
#include <utility>

#include "disks/names.h"
#include "jobs/space_scan.h"

namespace halvorine {

namespace {

std::string fixed_one_decimal(float value) {
    char buffer[64];
    // `to_chars` ignores the locale, so the decimal separator is a dot. Even the largest float
    // needs about 40 characters in this form, well within the buffer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc{}) return "0.0";
    return std::string(buffer, end);
}

}  // namespace

SpaceJobView space_job_view(const std::optional<JobHandle<SpaceScanState>>& job) {
    SpaceJobView view;
    if (!job || !job->has_job()) return view;
    view.has_job = true;
    view.running = job->is_running();
    job->read([&](const SpaceScanState& state) {
        view.current = state.current;
        view.files = state.files;
        view.bytes = state.bytes;
        view.unreadable = state.unreadable;
        // Copies the shared pointer, not the tree, so the view keeps the result alive even if the
        // job's handle is replaced later in the frame.
        view.result = state.result;
    });
    return view;
}

SpaceControls space_controls(const AppState& state, const SpaceJobView& job) {
    SpaceControls controls;
    controls.settings_enabled = !job.running;
    controls.button_text = job.running ? "Parar" : "Analisar";
    controls.button_enabled = !state.demo_shown && state.space_letter.has_value();
    return controls;
}

std::string space_root_path(char letter) { return std::string(1, letter) + ":\\"; }

void click_space_button(AppState& state, const StartSpaceScan& start) {
    if (state.demo_shown) return;
    // Tested before the letter, so a running job can be stopped with no drive chosen.
    if (state.space_job && state.space_job->is_running()) {
        state.space_job->request_stop();
        return;
    }
    if (!state.space_letter) return;
    // The indices belong to the previous tree and mean nothing in the next.
    state.space_path.clear();
    state.space_job = start(space_root_path(*state.space_letter));
}

// Returns a reference into `root`, valid only as long as that tree. With path {2, 5, 1} and a
// child 2 that has three children, index 5 fails, the path becomes {2} and child 2 is returned.
const FolderNode& space_folder_shown(const FolderNode& root, std::vector<std::uint64_t>& path) {
    const FolderNode* node = &root;
    for (std::size_t walked = 0; walked < path.size(); ++walked) {
        if (path[walked] >= node->children.size()) {
            path.resize(walked);
            break;
        }
        node = &node->children[path[walked]];
    }
    return *node;
}

std::vector<std::string> space_breadcrumb(const FolderNode& root, const std::vector<std::uint64_t>& path) {
    std::vector<std::string> names{root.name};
    const FolderNode* node = &root;
    for (std::uint64_t index : path) {
        // Not range-checked; the path must already fit this tree.
        node = &node->children[index];
        names.push_back(node->name);
    }
    return names;
}

std::string space_shown_path(const FolderNode& root, const std::vector<std::uint64_t>& path, char separator) {
    std::string full = root.name;
    const FolderNode* node = &root;
    for (std::uint64_t index : path) {
        node = &node->children[index];
        full = join_path(full, node->name, separator);
    }
    return full;
}

void click_space_breadcrumb(std::vector<std::uint64_t>& path, std::size_t entry) {
    // Entry 1 of path {4, 0, 7} leaves {4}. The last entry equals the path's length and changes
    // nothing.
    if (entry < path.size()) path.resize(entry);
}

std::string space_progress_text(std::uint64_t files, std::uint64_t bytes) {
    return std::to_string(files) + " arquivos, " + format_size(bytes) + "…";
}

std::string space_summary_text(const FolderNode& root, std::uint64_t unreadable) {
    return std::to_string(root.files) + " arquivos • " + format_size(root.bytes) + " • " + std::to_string(unreadable) +
           " pastas sem permissão de leitura";
}

SpaceRow space_row(const FolderNode& child, std::uint64_t folder_bytes) {
    SpaceRow row;
    row.name = child.name;
    row.size_text = format_size(child.bytes);
    row.files_text = std::to_string(child.files);
    // The zero test avoids dividing 0 by 0. A child of 250 bytes in a folder of 1000 gives 0.25,
    // shown as "25.0%".
    row.share = folder_bytes == 0
                    ? 0.0f
                    : static_cast<float>(static_cast<double>(child.bytes) / static_cast<double>(folder_bytes));
    row.share_text = fixed_one_decimal(row.share * 100.0f) + "%";
    row.is_folder = child.is_folder;
    row.opens = child.is_folder && !child.children.empty();
    return row;
}

// `folder` must be the one `path` leads to, since the index is appended to it. Files and childless
// folders leave the path alone.
void click_space_row(std::vector<std::uint64_t>& path, const FolderNode& folder, std::size_t index) {
    if (index >= folder.children.size()) return;
    const FolderNode& child = folder.children[index];
    if (child.is_folder && !child.children.empty()) path.push_back(index);
}

ExplorerRequest explorer_request(const std::string& explorer, const std::string& folder) {
    return {explorer, {folder}};
}

}  // namespace halvorine
