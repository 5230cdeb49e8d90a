// What the space analysis shares with the interface. The counters grow while
// the walk runs; the result tree is stored once, at the end, and never changed
// afterwards, so the page may read it without the job's mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvorine {

// One folder or file of the result tree; a node owns its children.
struct FolderNode {
    std::string name;                  // the last path component; the scanned path for the root
    std::vector<FolderNode> children;  // largest `bytes` first, at most 500
    std::uint64_t bytes = 0;           // a file's size; a folder's total of everything below it
    std::uint64_t files = 0;           // 1 for a file; a folder's number of files below it
    bool is_folder = false;
    bool operator==(const FolderNode&) const = default;
};

struct SpaceScanState {
    std::string current;       // the last folder near the top whose scan finished
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t unreadable = 0;                   // folders whose listing failed to open
    std::shared_ptr<const FolderNode> result;       // null until the scan has ended
};

}  // namespace halvorine
