#include "jobs/space_scan.h"

#include <algorithm>
#include <utility>

#include "disks/bytes.h"

namespace halvorine {

namespace {

// One folder whose listing is being walked.
struct OpenFolder {
    FolderNode node;
    std::size_t path_length = 0;  // this folder's path is the walk path cut to this length
    std::uint32_t depth = 0;
    std::vector<platform::DirectoryEntry> entries;
    std::size_t next = 0;
    std::uint64_t own_files = 0;  // this folder's own files, not those of its subfolders
    std::uint64_t own_bytes = 0;
};

std::string last_component(const std::string& path) {
    const std::size_t cut = path.find_last_of(platform::directory_separator);
    if (cut == std::string::npos) return decode_utf8_lossy(path);
    std::string last = path.substr(cut + 1);
    return decode_utf8_lossy(last.empty() ? path : last);
}

FolderNode folder_named(std::string name) {
    FolderNode node;
    node.name = std::move(name);
    node.is_folder = true;
    return node;
}

// Sorting and the cut to 500 happen once the folder is walked, so the
// totals already hold every entry, dropped ones included.
void finish_children(FolderNode& node) {
    if (node.children.size() >= 2) {
        std::stable_sort(node.children.begin(), node.children.end(),
                         [](const FolderNode& a, const FolderNode& b) { return a.bytes > b.bytes; });
    }
    if (node.children.size() > space_most_children) node.children.resize(space_most_children);
}

void add_totals(FolderNode& parent, const FolderNode& child) {
    parent.bytes += child.bytes;
    parent.files += child.files;
}

}  // namespace

std::string join_path(std::string_view parent, std::string_view name, char separator) {
    std::string path(parent);
    if (!path.empty() && path.back() != separator) path.push_back(separator);
    path.append(name);
    return path;
}

bool is_name_surrogate(const platform::DirectoryEntry& entry) {
    return (entry.attributes & platform::file_attribute_reparse_point) != 0 &&
           (entry.reparse_tag & platform::reparse_tag_name_surrogate_bit) != 0;
}

FolderNode scan_folder(const std::string& path, std::uint32_t depth, const ListDirectory& list,
                       const JobContext<SpaceScanState>& job) {
    // The path of the folder on top of the stack; each open folder knows how
    // much of it is its own, so no folder keeps a copy of its whole path.
    std::string walk_path = path;

    // Opens the listing of the folder at `walk_path`; none (after counting it
    // as unreadable) when that fails.
    auto open = [&](std::string name, std::uint32_t folder_depth) -> std::optional<OpenFolder> {
        auto entries = list(walk_path);
        if (!entries) {
            job.update([](SpaceScanState& state) { ++state.unreadable; });
            return std::nullopt;
        }
        OpenFolder open_folder;
        open_folder.node = folder_named(std::move(name));
        open_folder.path_length = walk_path.size();
        open_folder.depth = folder_depth;
        open_folder.entries = std::move(*entries);
        return open_folder;
    };

    std::vector<OpenFolder> stack;
    {
        auto root = open(last_component(path), depth);
        if (!root) return folder_named(last_component(path));
        stack.push_back(std::move(*root));
    }

    for (;;) {
        OpenFolder& top = stack.back();
        if (top.next < top.entries.size() && !job.stop_requested()) {
            const platform::DirectoryEntry& entry = top.entries[top.next++];
            if (is_name_surrogate(entry)) continue;
            const bool keep = top.depth <= space_deepest_kept_depth;
            if (entry.attributes & platform::file_attribute_directory) {
                walk_path = join_path(walk_path, entry.name);
                auto opened = open(decode_utf8_lossy(entry.name), top.depth + 1);
                if (opened) {
                    stack.push_back(std::move(*opened));  // `top` and `entry` are not used past this point
                    continue;
                }
                walk_path.resize(top.path_length);
                if (keep) top.node.children.push_back(folder_named(decode_utf8_lossy(entry.name)));
                continue;
            }
            top.node.bytes += entry.size;
            top.node.files += 1;
            top.own_bytes += entry.size;
            top.own_files += 1;
            if (keep) {
                FolderNode file;
                file.name = decode_utf8_lossy(entry.name);
                file.bytes = entry.size;
                file.files = 1;
                file.is_folder = false;
                top.node.children.push_back(std::move(file));
            }
            continue;
        }

        // The folder is walked (or the walk was stopped): it is done.
        OpenFolder done = std::move(stack.back());
        stack.pop_back();
        done.entries = {};
        finish_children(done.node);
        job.update([&](SpaceScanState& state) {
            state.files += done.own_files;
            state.bytes += done.own_bytes;
            if (done.depth <= space_deepest_current_depth) state.current = decode_utf8_lossy(walk_path);
        });
        if (stack.empty()) return std::move(done.node);
        OpenFolder& parent = stack.back();
        walk_path.resize(parent.path_length);
        add_totals(parent.node, done.node);
        if (parent.depth <= space_deepest_kept_depth) parent.node.children.push_back(std::move(done.node));
    }
}

void run_space_scan_job(const std::string& path, const ListDirectory& list, const JobContext<SpaceScanState>& job) {
    FolderNode root = scan_folder(path, 0, list, job);
    root.name = decode_utf8_lossy(path);
    auto result = std::make_shared<const FolderNode>(std::move(root));
    job.update([&](SpaceScanState& state) { state.result = result; });
}

JobHandle<SpaceScanState> start_space_scan_job(std::string path) {
    return start_space_scan_job(std::move(path), platform::list_directory);
}

JobHandle<SpaceScanState> start_space_scan_job(std::string path, ListDirectory list) {
    // The state has no failure text: a walk that breaks off (out of memory)
    // ends without a result, which the page shows as no analysis.
    return start_job(
        SpaceScanState{},
        [path = std::move(path), list = std::move(list)](const JobContext<SpaceScanState>& job) {
            run_space_scan_job(path, list, job);
        },
        [](SpaceScanState&, const std::string&) {});
}

}  // namespace halvorine
