/*
 * Tests the folder size walk, mostly by calling run_space_scan_job on the test's own thread with a
 * FakeTree that answers listings from memory. The walk adds sizes and file counts upwards, keeps
 * sorted children in FolderNode, and reports totals, unreadable folders and the current path in
 * SpaceScanState. A hook in the fake lister lets a test set the stop flag or look at the state in
 * the middle of a walk. The last two tests start a real worker, the final one on a temporary
 * folder on disk, and wait for done before taking a snapshot.
 */
#include "jobs/space_scan.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace halvorine {
namespace {

using platform::DirectoryEntry;

DirectoryEntry file(std::string name, std::uint64_t size) { return {std::move(name), 0x20, 0, size}; }
DirectoryEntry folder(std::string name) { return {std::move(name), platform::file_attribute_directory, 0, 0}; }
// A junction: a folder that is a name-surrogate reparse point (mount-point tag).
DirectoryEntry junction(std::string name) {
    return {std::move(name), platform::file_attribute_directory | platform::file_attribute_reparse_point,
            0xA0000003, 0};
}

// The root ends in a separator, unlike the paths below it, so join_path must not add another one
// for its direct children.
std::string root_path() { return std::string("R:") + platform::directory_separator; }
std::string under(const std::string& parent, const std::string& name) { return join_path(parent, name); }

// A folder tree held in memory; a path it does not know (or marks
// unreadable) cannot be listed.
struct FakeTree {
    std::map<std::string, std::vector<DirectoryEntry>> folders;
    std::set<std::string> unreadable;
    std::vector<std::string> listed;  // every path asked for, in order
    // Runs after the path is recorded and before the listing is answered, so a test can act while
    // a folder is being listed.
    std::function<void(const std::string&)> on_list;

    // The lambda points at this tree, so the tree must stay alive and in place until the walk is
    // over.
    ListDirectory lister() {
        return [this](const std::string& path) -> std::optional<std::vector<DirectoryEntry>> {
            listed.push_back(path);
            if (on_list) on_list(path);
            if (unreadable.count(path)) return std::nullopt;
            auto it = folders.find(path);
            // An unknown path gives no listing at all, which the walk counts as unreadable. A
            // folder that is merely empty needs an entry with an empty vector, as "Vazia" has
            // below.
            if (it == folders.end()) return std::nullopt;
            return it->second;
        };
    }
};

// A job context the test drives on its own thread.
struct Job {
    JobContext<SpaceScanState> context{std::make_shared<JobShared<SpaceScanState>>(),
                                       std::make_shared<std::atomic<bool>>(false),
                                       std::make_shared<std::atomic<bool>>(false)};
    // Reaches the state directly without going through the context. That is fine here because the
    // walk runs on the same thread as the test.
    SpaceScanState& state() { return context.shared->state; }
};

// Gives the first match or null. The pointer leads into the parent's children, so it is valid only
// while that tree lives.
const FolderNode* child_named(const FolderNode& node, const std::string& name) {
    for (const FolderNode& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

std::vector<std::string> child_names(const FolderNode& node) {
    std::vector<std::string> names;
    for (const FolderNode& child : node.children) names.push_back(child.name);
    return names;
}

// Passing the separator explicitly lets both path styles be checked on any platform.
TEST(SpaceScan, JoinPathNeverDoublesTheSeparator) {
    EXPECT_EQ(join_path("C:\\", "Users", '\\'), "C:\\Users");
    EXPECT_EQ(join_path("C:\\Users", "Ana", '\\'), "C:\\Users\\Ana");
    EXPECT_EQ(join_path("/tmp", "x", '/'), "/tmp/x");
}

TEST(SpaceScan, NestedFoldersAddUpAndSortLargestFirst) {
    const std::string root = root_path();
    const std::string docs = under(root, "Docs");
    const std::string photos = under(docs, "Fotos");
    FakeTree tree;
    // Listed out of size order on purpose of the sort: big.iso has 5000, Docs adds up to 100 + 700
    // + 300 = 1100, small.txt has 10 and Vazia 0.
    tree.folders[root] = {file("small.txt", 10), folder("Docs"), file("big.iso", 5000), folder("Vazia")};
    tree.folders[docs] = {file("a.doc", 100), folder("Fotos")};
    tree.folders[photos] = {file("p1.jpg", 700), file("p2.jpg", 300)};
    tree.folders[under(root, "Vazia")] = {};
    Job job;

    run_space_scan_job(root, tree.lister(), job.context);

    const auto& result = job.state().result;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, root);
    EXPECT_TRUE(result->is_folder);
    EXPECT_EQ(result->bytes, 10u + 5000 + 100 + 700 + 300);
    EXPECT_EQ(result->files, 5u);
    EXPECT_EQ(child_names(*result), (std::vector<std::string>{"big.iso", "Docs", "small.txt", "Vazia"}));

    const FolderNode* docs_node = child_named(*result, "Docs");
    ASSERT_NE(docs_node, nullptr);
    EXPECT_TRUE(docs_node->is_folder);
    EXPECT_EQ(docs_node->bytes, 1100u);
    EXPECT_EQ(docs_node->files, 3u);
    // Fotos totals 1000 and so comes before a.doc with 100. A folder's place depends on its full
    // total, known only after it was walked.
    EXPECT_EQ(child_names(*docs_node), (std::vector<std::string>{"Fotos", "a.doc"}));

    const FolderNode* big = child_named(*result, "big.iso");
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->is_folder);
    // A file node counts itself as one file, while an empty folder counts zero.
    EXPECT_EQ(big->files, 1u);
    EXPECT_TRUE(big->children.empty());

    const FolderNode* empty = child_named(*result, "Vazia");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->is_folder);
    EXPECT_EQ(empty->bytes, 0u);
    EXPECT_EQ(empty->files, 0u);

    // Each file reaches the state's counters exactly once.
    EXPECT_EQ(job.state().files, 5u);
    EXPECT_EQ(job.state().bytes, result->bytes);
    EXPECT_EQ(job.state().unreadable, 0u);
    EXPECT_EQ(job.state().current, root);  // the root finishes last
}

TEST(SpaceScan, JunctionsAndLinksAreNeitherCountedNorFollowed) {
    const std::string root = root_path();
    FakeTree tree;
    // A reparse point without the name-surrogate bit (a deduplicated or
    // cloud file) is an ordinary file.
    DirectoryEntry dedup = file("dedup.bin", 40);
    dedup.attributes |= platform::file_attribute_reparse_point;
    // The name-surrogate bit is 0x20000000. It is clear in this tag and set in the junction's
    // 0xA0000003, so this entry is counted and the junction is not.
    dedup.reparse_tag = 0x80000013;
    DirectoryEntry link = file("link.txt", 999);
    link.attributes |= platform::file_attribute_reparse_point;
    link.reparse_tag = platform::reparse_tag_symlink;
    tree.folders[root] = {junction("Loop"), link, dedup, file("a", 2)};
    // Following the junction would add a megabyte to the total and a second path to tree.listed.
    // The expected 42 is just 40 + 2.
    tree.folders[under(root, "Loop")] = {file("never", 1 << 20)};
    Job job;

    run_space_scan_job(root, tree.lister(), job.context);

    ASSERT_TRUE(job.state().result);
    EXPECT_EQ(job.state().result->bytes, 42u);
    EXPECT_EQ(job.state().result->files, 2u);
    EXPECT_EQ(child_names(*job.state().result), (std::vector<std::string>{"dedup.bin", "a"}));
    EXPECT_EQ(tree.listed, (std::vector<std::string>{root}));
}

TEST(SpaceScan, UnreadableFoldersAreCountedAndTheWalkGoesOn) {
    const std::string root = root_path();
    FakeTree tree;
    // The unreadable folder comes first, so the later entries are reached only if the walk carries
    // on after the failed listing.
    tree.folders[root] = {folder("Sistema"), file("a", 5), folder("Livre")};
    tree.unreadable.insert(under(root, "Sistema"));
    tree.folders[under(root, "Livre")] = {file("b", 7)};
    Job job;

    run_space_scan_job(root, tree.lister(), job.context);

    ASSERT_TRUE(job.state().result);
    EXPECT_EQ(job.state().unreadable, 1u);
    EXPECT_EQ(job.state().result->bytes, 12u);
    const FolderNode* locked = child_named(*job.state().result, "Sistema");
    // The locked folder stays in the tree as a node of zero bytes, so it can still be shown to the
    // user.
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->is_folder);
    EXPECT_EQ(locked->bytes, 0u);
    EXPECT_TRUE(locked->children.empty());
}

TEST(SpaceScan, AnUnreadableRootStillGivesANamedResult) {
    // Nothing is added to the tree, so even the root cannot be listed. The result must exist all
    // the same, with the root path as its name.
    FakeTree tree;
    Job job;
    run_space_scan_job(root_path(), tree.lister(), job.context);
    ASSERT_TRUE(job.state().result);
    EXPECT_EQ(job.state().result->name, root_path());
    EXPECT_TRUE(job.state().result->is_folder);
    EXPECT_EQ(job.state().unreadable, 1u);
}

TEST(SpaceScan, KeepsThe500LargestChildrenButCountsThemAll) {
    const std::string root = root_path();
    FakeTree tree;
    std::uint64_t total = 0;
    // Sizes 1 to 501 give one child more than the limit. The smallest, f1, is the one dropped,
    // which leaves f501 first and f2 last, yet its byte is still part of the total of 125751.
    for (std::uint64_t i = 1; i <= 501; ++i) {
        std::string name = "f";
        name += std::to_string(i);  // appended, not "f" + ...: g++ 12 -O3 warns falsely on that form
        tree.folders[root].push_back(file(name, i));
        total += i;
    }
    Job job;
    run_space_scan_job(root, tree.lister(), job.context);

    const FolderNode& node = *job.state().result;
    ASSERT_EQ(node.children.size(), 500u);
    EXPECT_EQ(node.children.front().name, "f501");
    EXPECT_EQ(node.children.back().name, "f2");
    EXPECT_EQ(node.bytes, total);
    EXPECT_EQ(node.files, 501u);
    EXPECT_EQ(job.state().files, 501u);
}

TEST(SpaceScan, EqualSizesKeepTheListingOrder) {
    const std::string root = root_path();
    FakeTree tree;
    // The files z and a and the folder m tie at 5 bytes. The size of m is known only after its own
    // listing, but it must still keep its listed place behind a.
    tree.folders[root] = {file("z", 5), file("small", 1), file("a", 5), folder("m")};
    tree.folders[under(root, "m")] = {file("inner", 5)};
    Job job;
    run_space_scan_job(root, tree.lister(), job.context);
    EXPECT_EQ(child_names(*job.state().result), (std::vector<std::string>{"z", "a", "m", "small"}));
}

// A chain of folders d1/d2/... each holding one 1-byte file.
FakeTree chain(const std::string& root, int levels) {
    FakeTree tree;
    std::string path = root;
    for (int level = 0; level < levels; ++level) {
        std::vector<DirectoryEntry> entries{file("x", 1)};
        // The last level gets no subfolder; otherwise the walk would ask for a path that has no
        // entry and count it as unreadable.
        if (level + 1 < levels) entries.push_back(folder("d"));
        tree.folders[path] = entries;
        path = under(path, "d");
    }
    return tree;
}

TEST(SpaceScan, FoldersBelowDepthFiveAreWalkedButKeepNoChildren) {
    FakeTree tree = chain(root_path(), 9);  // depths 0 to 8
    Job job;
    run_space_scan_job(root_path(), tree.lister(), job.context);

    const FolderNode* node = job.state().result.get();
    // At depth k, 9 - k files lie at or below the node, and down to depth 5 it keeps two children,
    // x and d. Six rounds leave node at depth 6, which still counts the files of depths 6, 7 and
    // 8.
    for (int depth = 0; depth < 6; ++depth) {
        ASSERT_EQ(node->files, static_cast<std::uint64_t>(9 - depth)) << depth;
        EXPECT_EQ(node->children.size(), 2u) << depth;
        node = child_named(*node, "d");
        ASSERT_NE(node, nullptr) << depth;
    }
    // Depth 6: counted in full, no children kept.
    EXPECT_EQ(node->files, 3u);
    EXPECT_EQ(node->bytes, 3u);
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(job.state().files, 9u);
}

// Carries the findings out of the thread through its single pointer argument. The fields are
// plain, so the test may read them only after the join.
struct DeepWalk {
    static constexpr int levels = 20000;
    int listed = 0;
    std::size_t longest_path = 0;
    SpaceScanState state;
};

void* walk_deep_chain(void* argument) {
    auto* walk = static_cast<DeepWalk*>(argument);
    ListDirectory list = [walk](const std::string& path) -> std::optional<std::vector<DirectoryEntry>> {
        walk->longest_path = std::max(walk->longest_path, path.size());
        // The answer depends on the number of calls and not on the path: the first 19999 folders
        // have a subfolder and the 20000th ends the chain. Holding the paths as keys, as FakeTree
        // does, would take some 400 million characters.
        if (++walk->listed < DeepWalk::levels) return std::vector<DirectoryEntry>{file("x", 1), folder("d")};
        return std::vector<DirectoryEntry>{file("x", 1)};
    };
    Job job;
    run_space_scan_job(root_path(), list, job.context);
    // Copied out because job, and the state it holds, end with this function.
    walk->state = job.state();
    return nullptr;
}

TEST(SpaceScan, AVeryDeepTreeDoesNotExhaustTheStack) {
    // A small stack of its own: a walk that recursed per folder would not fit.
    DeepWalk walk;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // With 256 KiB for 20000 nested folders, a recursive walk would have about 13 bytes per level,
    // far less than a call needs.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, walk_deep_chain, &walk), 0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);

    ASSERT_TRUE(walk.state.result);
    EXPECT_EQ(walk.listed, DeepWalk::levels);
    // Each of the 19999 steps down adds a separator and "d", except that the root already ends in
    // a separator, hence the - 1. With the 3 characters of the root that makes 40000.
    EXPECT_EQ(walk.longest_path, root_path().size() + 2 * (DeepWalk::levels - 1) - 1);
    EXPECT_EQ(walk.state.result->files, static_cast<std::uint64_t>(DeepWalk::levels));
    EXPECT_EQ(walk.state.files, static_cast<std::uint64_t>(DeepWalk::levels));
}

TEST(SpaceScan, CurrentFollowsOnlyFoldersNearTheTop) {
    // R:\a\b\c\d, with probes listed right after c and right after b finish.
    const std::string root = root_path();
    const std::string a = under(root, "a"), b = under(a, "b"), c = under(b, "c"), d = under(c, "d");
    FakeTree tree;
    tree.folders[root] = {folder("a")};
    tree.folders[a] = {folder("b"), folder("probe1")};
    tree.folders[b] = {folder("c"), folder("probe2")};
    tree.folders[c] = {folder("d")};
    tree.folders[d] = {file("x", 3)};
    tree.folders[under(a, "probe1")] = {};
    tree.folders[under(b, "probe2")] = {};
    Job job;
    std::map<std::string, std::string> current_at;
    // Records the value of current at the moment each folder is asked for, which shows what the
    // folders finished so far have left there.
    tree.on_list = [&](const std::string& path) { current_at[path] = job.context.shared->state.current; };

    run_space_scan_job(root, tree.lister(), job.context);

    EXPECT_EQ(current_at[under(b, "probe2")], "");  // depths 4 and 3 finished: no change
    // When probe1 is listed, b has just finished and its path is in current. The earlier ends of d
    // and c, deeper down, left no trace.
    EXPECT_EQ(current_at[under(a, "probe1")], b);   // depth 2 finished
    EXPECT_EQ(job.state().current, root);
}

TEST(SpaceScan, AStopLeavesThePartialTreeAsTheResult) {
    const std::string root = root_path();
    const std::string first = under(root, "primeira");
    FakeTree tree;
    tree.folders[root] = {file("a", 1), folder("primeira"), file("after", 1000), folder("segunda")};
    tree.folders[first] = {file("b", 10), folder("fundo"), file("c", 100)};
    tree.folders[under(first, "fundo")] = {file("d", 20)};
    tree.folders[under(root, "segunda")] = {file("e", 5000)};
    Job job;
    // The stop arrives while "fundo" is being listed: its entries, and
    // everything after it in every open folder, stay unwalked.
    tree.on_list = [&](const std::string& path) {
        // Set before the listing is returned, so the walk gets the entries of "fundo" but must
        // look at the flag before counting any of them.
        if (path == under(first, "fundo")) job.context.stop->store(true);
    };

    run_space_scan_job(root, tree.lister(), job.context);

    const auto& result = job.state().result;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, root);
    // The files met before the stop are a with 1 byte and b with 10. The others, c, d, e and
    // "after", would each push the total well past 11.
    EXPECT_EQ(result->bytes, 11u);
    EXPECT_EQ(result->files, 2u);
    // A stopped walk still closes its open folders: their sums reach the parents and the children
    // are sorted, so "primeira" with 10 comes before a.
    EXPECT_EQ(child_names(*result), (std::vector<std::string>{"primeira", "a"}));
    EXPECT_EQ(child_names(*child_named(*result, "primeira")), (std::vector<std::string>{"b", "fundo"}));
    EXPECT_EQ(job.state().files, 2u);
    EXPECT_EQ(job.state().bytes, 11u);
    // Checks the listing calls themselves, since a folder that was listed and then thrown away
    // would not show in the tree.
    EXPECT_EQ(std::count(tree.listed.begin(), tree.listed.end(), under(root, "segunda")), 0);
}

// Bounded wait on the job's flag, at least a minute in all, so a worker that never finishes fails
// the test and does not hang it.
bool wait_until(const std::shared_ptr<std::atomic<bool>>& flag) {
    for (int i = 0; i < 60000; ++i) {
        if (flag->load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(SpaceScan, TheJobStoresTheResultBeforeItIsDone) {
    // Declared before the handle because the worker reads it through the lister until the job is
    // done.
    FakeTree tree;
    tree.folders[root_path()] = {file("a", 3)};
    auto handle = start_space_scan_job(root_path(), tree.lister());
    ASSERT_TRUE(wait_until(handle.done_flag()));
    const SpaceScanState state = handle.snapshot();
    ASSERT_TRUE(state.result);
    EXPECT_EQ(state.result->bytes, 3u);
}

// One real walk over a small folder tree, with links where the system lets
// anybody make them.
TEST(SpaceScan, WalksARealFolderTreeWithoutFollowingLinks) {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock value keeps runs from sharing a folder, and the removal below clears leftovers
    // should a name come up again.
    const fs::path base = fs::temp_directory_path() / ("halvorine-space-" + std::to_string(stamp));
    fs::remove_all(base);
    fs::create_directories(base / "sub" / "deeper");
    auto write = [](const fs::path& path, std::size_t size) { std::ofstream(path) << std::string(size, 'x'); };
    write(base / "one.bin", 1000);
    write(base / "sub" / "two.bin", 300);
    write(base / "sub" / "deeper" / "three.bin", 20);
#ifndef _WIN32
    fs::create_directory_symlink(base, base / "sub" / "loop");  // would walk forever if followed
    fs::create_symlink(base / "one.bin", base / "alias.bin");
#endif

    // No lister is passed, so this run uses the real directory listing.
    auto handle = start_space_scan_job(base.string());
    ASSERT_TRUE(wait_until(handle.done_flag()));
    const SpaceScanState state = handle.snapshot();
    // Removed before the ASSERT on the result, so a wrong result leaves nothing behind. The
    // snapshot is already taken and does not need the disk. The links are removed as links,
    // without touching what they point at.
    fs::remove_all(base);

    ASSERT_TRUE(state.result);
    EXPECT_EQ(state.result->name, base.string());
    // 1000 + 300 + 20, with nothing added for the links. one.bin sorts before sub, which totals
    // 320, and alias.bin does not appear among the children.
    EXPECT_EQ(state.result->bytes, 1320u);
    EXPECT_EQ(state.result->files, 3u);
    EXPECT_EQ(child_names(*state.result), (std::vector<std::string>{"one.bin", "sub"}));
    EXPECT_EQ(state.unreadable, 0u);
    EXPECT_EQ(state.files, 3u);
}

}  // namespace
}  // namespace halvorine
