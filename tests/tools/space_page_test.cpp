/*
 * Tests the logic behind the disk-space tab without a window or a real scan. The shown folder is
 * kept as a path of child indices from the root: row clicks append to it, breadcrumb clicks
 * shorten it, and space_folder_shown resolves it and trims what no longer fits. Scans are replaced
 * by job handles whose state and flags the test holds, so starting, stopping and finishing can be
 * checked step by step. The remaining tests cover row and summary texts and the command line that
 * opens Explorer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "disks/names.h"
#include "main/app_state.h"
#include "platform/win32/command_line.h"
#include "tools/space_model.h"

namespace halvorine {
namespace {

// A file counts as one file, which is what lets folder() add up file totals from its children.
FolderNode file(std::string name, std::uint64_t bytes) { return {std::move(name), {}, bytes, 1, false}; }

// Totals come from the direct children only, so a tree has to be built from the inside out. In the
// sample tree, Ana gets 600 + 100 = 700 bytes and 2 files; the folder itself adds nothing to
// either total.
FolderNode folder(std::string name, std::vector<FolderNode> children) {
    FolderNode node{std::move(name), std::move(children), 0, 0, true};
    // Reads node.children because the children parameter has already been moved from.
    for (const FolderNode& child : node.children) {
        node.bytes += child.bytes;
        node.files += child.files;
    }
    return node;
}

// C:\ > Users > Ana > Fotos > ferias.jpg, with a file and an empty folder
// beside Users.
FolderNode sample_tree() {
    // The entries are written largest first (700, 300 and 0 bytes), because folder() does not sort
    // and the tests address children by index. The root totals 1000 bytes in 3 files.
    return folder("C:\\", {folder("Users", {folder("Ana", {folder("Fotos", {file("ferias.jpg", 600)}),
                                                           file("notas.txt", 100)})}),
                           file("pagefile.sys", 300), folder("Vazia", {})});
}

// A handle whose job never ends by itself: the test plays the worker.
struct FakeJob {
    std::shared_ptr<JobShared<SpaceScanState>> shared = std::make_shared<JobShared<SpaceScanState>>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    // The handle gets copies of the three pointers, so a flag set by the test is seen through the
    // handle, and a stop request made through the handle can be read here.
    JobHandle<SpaceScanState> handle() const { return JobHandle<SpaceScanState>(shared, stop, done); }
};

AppState state_with_letter(std::optional<char> letter, bool demo = false) {
    AppState state;
    state.space_letter = letter;
    state.demo_shown = demo;
    return state;
}

TEST(SpacePage, ControlsFollowTheJobTheLetterAndTheSampleDisks) {
    struct Case {
        std::optional<char> letter;
        bool demo;
        bool running;
        const char* text;
        bool enabled;
        bool settings;
    };
    // The second and third rows each change one input of the first and lose the button but keep
    // the settings. A running job does the reverse: the button stays usable to stop it, and the
    // settings are locked.
    const Case cases[] = {
        {'C', false, false, "Analisar", true, true},
        {std::nullopt, false, false, "Analisar", false, true},  // no volume has a letter
        {'C', true, false, "Analisar", false, true},            // sample disks shown
        {'C', false, true, "Parar", true, false},
    };
    for (const Case& c : cases) {
        AppState state = state_with_letter(c.letter, c.demo);
        SpaceJobView job;
        job.has_job = c.running;
        job.running = c.running;
        const SpaceControls controls = space_controls(state, job);
        EXPECT_EQ(controls.button_text, c.text);
        EXPECT_EQ(controls.button_enabled, c.enabled);
        EXPECT_EQ(controls.settings_enabled, c.settings);
    }
}

TEST(SpacePage, StartingScansTheDriveRootFromAnEmptyPath) {
    AppState state = state_with_letter('D');
    state.space_path = {0, 0, 1};  // deep in an earlier tree
    FakeJob old_job;
    // The earlier job has to count as finished, or the click would ask it to stop instead of
    // starting a new scan.
    old_job.done->store(true);
    state.space_job = old_job.handle();
    std::vector<std::string> started;
    FakeJob new_job;

    click_space_button(state, [&](std::string path) {
        started.push_back(path);
        return new_job.handle();
    });

    EXPECT_EQ(started, (std::vector<std::string>{"D:\\"}));
    EXPECT_TRUE(state.space_path.empty());
    ASSERT_TRUE(state.space_job);
    EXPECT_TRUE(state.space_job->is_running());
    EXPECT_TRUE(old_job.stop->load());  // the old handle was released
    // Passing the new handle from the callback into the state must not raise its stop flag, as
    // releasing the old handle did.
    EXPECT_FALSE(new_job.stop->load());
}

TEST(SpacePage, AClickWhileRunningOnlyAsksTheJobToStop) {
    AppState state = state_with_letter('C');
    state.space_path = {2};
    FakeJob running;
    state.space_job = running.handle();
    bool started = false;

    click_space_button(state, [&](std::string) {
        // The empty handle returned below only satisfies the callback's type; reaching this point
        // already fails the test.
        started = true;
        return JobHandle<SpaceScanState>();
    });

    EXPECT_FALSE(started);
    EXPECT_TRUE(running.stop->load());
    ASSERT_TRUE(state.space_job);
    EXPECT_TRUE(state.space_job->has_job());  // "Parar" stays until the job is done
    // A stop keeps the folder being viewed, whereas a start empties the path.
    EXPECT_EQ(state.space_path, (std::vector<std::uint64_t>{2}));
}

TEST(SpacePage, NothingStartsWithSampleDisksOrWithoutALetter) {
    for (const bool demo : {true, false}) {
        // Each pass lacks one condition only: first a letter is set but sample disks are shown,
        // then the disks are real but no letter is set.
        AppState state = demo ? state_with_letter('C', true) : state_with_letter(std::nullopt);
        bool started = false;
        click_space_button(state, [&](std::string) {
            started = true;
            return JobHandle<SpaceScanState>();
        });
        EXPECT_FALSE(started);
        EXPECT_FALSE(state.space_job);
    }
}

TEST(SpacePage, TheJobViewCopiesTheStateAndSharesTheTree) {
    EXPECT_FALSE(space_job_view(std::nullopt).has_job);
    FakeJob job;
    auto tree = std::make_shared<const FolderNode>(sample_tree());
    // No worker thread runs here, so the state is written directly. The values all differ, so
    // swapped fields in the view would be noticed.
    job.shared->state = {"C:\\Users", 3, 1000, 2, tree};
    job.done->store(true);
    const std::optional<JobHandle<SpaceScanState>> handle = job.handle();
    const SpaceJobView view = space_job_view(handle);
    EXPECT_TRUE(view.has_job);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.current, "C:\\Users");
    EXPECT_EQ(view.files, 3u);
    EXPECT_EQ(view.bytes, 1000u);
    EXPECT_EQ(view.unreadable, 2u);
    // Compares the pointers, not the contents: a view holding its own copy of the tree would fail.
    EXPECT_EQ(view.result, tree);
}

TEST(SpacePage, DescendingAndTheBreadcrumb) {
    const FolderNode root = sample_tree();
    std::vector<std::uint64_t> path;
    // Users is the largest entry of the root, Ana the only one of Users,
    // Fotos the largest of Ana.
    for (int level = 0; level < 3; ++level) click_space_row(path, space_folder_shown(root, path), 0);
    ASSERT_EQ(path, (std::vector<std::uint64_t>{0, 0, 0}));
    EXPECT_EQ(space_folder_shown(root, path).name, "Fotos");
    // The breadcrumb has one entry more than the path, since the root comes first. The entry
    // number therefore equals the count of indices to keep: entry 2 cuts {0, 0, 0} to {0, 0},
    // which is Ana, and entry 0 leaves the root.
    EXPECT_EQ(space_breadcrumb(root, path), (std::vector<std::string>{"C:\\", "Users", "Ana", "Fotos"}));
    // The root name already ends in a backslash, so none is added between it and "Users".
    EXPECT_EQ(space_shown_path(root, path, '\\'), "C:\\Users\\Ana\\Fotos");

    std::vector<std::uint64_t> back = path;
    click_space_breadcrumb(back, 3);  // the last entry: nothing changes
    EXPECT_EQ(back, path);
    click_space_breadcrumb(back, 2);  // the second level below the root
    EXPECT_EQ(space_folder_shown(root, back).name, "Ana");
    click_space_breadcrumb(back, 0);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(space_shown_path(root, back, '\\'), "C:\\");
}

TEST(SpacePage, FilesAndEmptyFoldersDoNotOpen) {
    const FolderNode root = sample_tree();
    // The clicks below go by position, so the order is confirmed first; otherwise they could test
    // the wrong entries.
    ASSERT_EQ(root.children[1].name, "pagefile.sys");
    ASSERT_EQ(root.children[2].name, "Vazia");
    std::vector<std::uint64_t> path;
    click_space_row(path, root, 1);
    click_space_row(path, root, 2);
    click_space_row(path, root, 3);  // past the end
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(space_row(root.children[1], root.bytes).opens);
    EXPECT_FALSE(space_row(root.children[2], root.bytes).opens);
    // An empty folder is still reported as a folder, so is_folder alone does not tell whether a
    // row opens.
    EXPECT_TRUE(space_row(root.children[2], root.bytes).is_folder);
    EXPECT_TRUE(space_row(root.children[0], root.bytes).opens);
}

TEST(SpacePage, APathFromAnEarlierTreeIsCutAtTheFirstInvalidIndex) {
    const FolderNode root = sample_tree();
    // Index 0 leads to Users, which has a single child, so 5 is invalid. The path is cut there,
    // and the 0 after it goes too, because it has no parent left to refer to.
    std::vector<std::uint64_t> path{0, 5, 0};
    EXPECT_EQ(space_folder_shown(root, path).name, "Users");
    EXPECT_EQ(path, (std::vector<std::uint64_t>{0}));
    path = {7};
    // Comparing addresses shows that the result refers into the given tree, so the tree must
    // outlive it.
    EXPECT_EQ(&space_folder_shown(root, path), &root);
    EXPECT_TRUE(path.empty());
}

TEST(SpacePage, RowsShowSizesFilesAndShares) {
    struct Case {
        std::uint64_t bytes;
        std::uint64_t folder_bytes;
        const char* share_text;
    };
    // The last row is 0.05%, halfway between two displayed values, and is expected to round up.
    const Case cases[] = {
        {1, 3, "33.3%"},
        {2, 3, "66.7%"},
        {5, 5, "100.0%"},
        {0, 5, "0.0%"},
        {0, 0, "0.0%"},  // a drive of 0 bytes: every share is 0
        {1, 2000, "0.1%"},
    };
    for (const Case& c : cases) {
        const SpaceRow row = space_row(file("x", c.bytes), c.folder_bytes);
        EXPECT_EQ(row.share_text, c.share_text) << c.bytes << "/" << c.folder_bytes;
        // Dividing 0 by 0 in floating point would give NaN, which compares unequal to 0 and would
        // fail here.
        if (c.folder_bytes == 0) {
            EXPECT_EQ(row.share, 0.0f);
        }
    }
    // The ull suffix matters: 3 << 30 does not fit in a 32-bit int.
    FolderNode big = folder("Jogos", {file("a", 3ull << 30), file("b", 1)});
    // Using four times the folder's own size as the parent total makes the share exactly one
    // quarter.
    const SpaceRow row = space_row(big, big.bytes * 4);
    EXPECT_EQ(row.name, "Jogos");
    EXPECT_EQ(row.size_text, format_size(big.bytes));
    EXPECT_EQ(row.files_text, "2");
    EXPECT_FLOAT_EQ(row.share, 0.25f);
}

TEST(SpacePage, ProgressAndSummaryTexts) {
    EXPECT_EQ(space_progress_text(1234, 2048), "1234 arquivos, " + format_size(2048) + "…");
    const FolderNode root = sample_tree();
    // The file count and size come from the root's totals, while the 7 unreadable folders are
    // passed in separately.
    EXPECT_EQ(space_summary_text(root, 7),
              "3 arquivos • " + format_size(1000) + " • 7 pastas sem permissão de leitura");
}

TEST(SpacePage, TheExplorerGetsTheFolderAsOneArgument) {
    // The names contain a space, &, ; and %PATH%, which a command shell would split or expand;
    // they must arrive unchanged.
    const FolderNode root = folder("C:\\", {folder("Minhas Coisas", {folder("a & b; %PATH%", {file("x", 1)})})});
    const std::vector<std::uint64_t> path{0, 0};
    const ExplorerRequest request =
        explorer_request("C:\\Windows\\explorer.exe", space_shown_path(root, path, '\\'));
    EXPECT_EQ(request, (ExplorerRequest{"C:\\Windows\\explorer.exe", {"C:\\Minhas Coisas\\a & b; %PATH%"}}));
    // What the started process receives: one quoted argument, no shell between.
    EXPECT_EQ(platform::win32::command_line(request.program, request.arguments),
              "\"C:\\Windows\\explorer.exe\" \"C:\\Minhas Coisas\\a & b; %PATH%\"");
    // The drive root needs no quotes, so its final backslash escapes nothing.
    EXPECT_EQ(platform::win32::command_line(request.program, {space_shown_path(root, {}, '\\')}),
              "\"C:\\Windows\\explorer.exe\" C:\\");
}

}  // namespace
}  // namespace halvorine
