/*
 * Checks how a text is saved under a numbered name: the choice of folder, the search for a free
 * number, the message shown afterwards and the creation of real files. Most tests run on an
 * in-memory machine, whose functions are handed to the code as a TextFileSystem. What a test puts
 * in the maps steers the code, and what the code writes is read back from the same maps. The last
 * group works in a temporary folder on disk instead.
 */
#include "dialogs/text_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "dialogs/dialog.h"
#include "main/app_state.h"
#include "ops/describe.h"
#include "state_fixture.h"

namespace halvorine {
namespace {

// Folders, files and variables of a pretend machine; '/' joins paths.
struct FakeFiles {
    // A name missing here counts as unset, which is not the same as a name mapped to an empty
    // text.
    std::map<std::string, std::string> env;
    std::set<std::string> folders;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> create_errors;  // path -> error text
    // Paths in call order, including those whose creation was refused or failed.
    std::vector<std::string> attempts;

    // The functions capture this, so the fake must outlive the returned bundle and stay where it
    // is. Changes made to the maps after this call are still seen.
    TextFileSystem system() {
        return TextFileSystem{
            .get_env =
                [this](const std::string& name) -> std::optional<std::string> {
                // Looked up with find because operator[] would insert an empty value and make an
                // unset variable look set from then on.
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
            },
            .directory_exists = [this](const std::string& path) { return folders.count(path) > 0; },
            .join_path = [](const std::string& folder, const std::string& name) { return folder + "/" + name; },
            .create_exclusive =
                [this](const std::string& path, const std::string& bytes) {
                    attempts.push_back(path);
                    platform::ExclusiveCreate result;
                    // A planned error wins over an existing file, so a path listed in both maps
                    // reports the error and leaves exists alone. Bytes are stored only when
                    // neither applies.
                    if (auto it = create_errors.find(path); it != create_errors.end())
                        result.error = it->second;
                    else if (files.count(path))
                        result.exists = true;
                    else
                        files[path] = bytes;
                    return result;
                },
        };
    }
};

// The first variable that is set picks the base folder, and its Documents is used only if that
// folder exists. With neither variable set, the base is the current folder.
TEST(TextFileFolder, PrefersProfileThenHomeThenCurrentFolderAndTheirDocuments) {
    struct Case {
        std::map<std::string, std::string> env;
        std::set<std::string> folders;
        std::string expected;
    };
    const Case cases[] = {
        {{{"USERPROFILE", "/u"}, {"HOME", "/h"}}, {"/u/Documents", "/h/Documents"}, "/u/Documents"},
        {{{"USERPROFILE", "/u"}, {"HOME", "/h"}}, {"/h/Documents"}, "/u"},  // no fall-through to HOME
        {{{"HOME", "/h"}}, {"/h/Documents"}, "/h/Documents"},
        {{{"HOME", "/h"}}, {}, "/h"},
        {{}, {"./Documents"}, "./Documents"},
        {{}, {}, "."},
    };
    for (const Case& c : cases) {
        FakeFiles fake;
        fake.env = c.env;
        fake.folders = c.folders;
        EXPECT_EQ(text_file_folder(fake.system()), c.expected);
    }
}

// Numbers 1 and 3 are taken, so the result must be the gap at 2 and not 4, one past the highest.
TEST(SaveTextFile, TakesTheFirstFreeNumberAndNeverTouchesAnExistingFile) {
    FakeFiles fake;
    fake.env["USERPROFILE"] = "/u";
    fake.folders = {"/u/Documents"};
    fake.files["/u/Documents/Halvorine-plano-1.txt"] = "old one";
    fake.files["/u/Documents/Halvorine-plano-3.txt"] = "old three";

    const SavedTextFile saved = save_text_file(fake.system(), "plano", "novo\r\n");
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(*saved.path, "/u/Documents/Halvorine-plano-2.txt");
    // operator[] yields an empty text for a missing path, so a lost file would show up here as a
    // mismatch.
    EXPECT_EQ(fake.files["/u/Documents/Halvorine-plano-1.txt"], "old one");
    EXPECT_EQ(fake.files["/u/Documents/Halvorine-plano-2.txt"], "novo\r\n");
    EXPECT_EQ(fake.files["/u/Documents/Halvorine-plano-3.txt"], "old three");

    // Each kind word counts on its own.
    const SavedTextFile record = save_text_file(fake.system(), "registro", "r");
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(*record.path, "/u/Documents/Halvorine-registro-1.txt");
}

// Number 1 exists, so the search goes on; number 2 fails for another reason, so it ends there.
// Exactly two attempts prove that number 3 was not tried.
TEST(SaveTextFile, StopsAtTheFirstErrorOtherThanExists) {
    FakeFiles fake;
    fake.env["HOME"] = "/h";
    // An empty file still counts as taken, since the fake looks at the path and not at the
    // contents.
    fake.files["/h/Halvorine-plano-1.txt"] = "";
    fake.create_errors["/h/Halvorine-plano-2.txt"] = "Permission denied (os error 13)";

    const SavedTextFile saved = save_text_file(fake.system(), "plano", "x");
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.error, "Permission denied (os error 13)");
    EXPECT_EQ(fake.attempts.size(), 2u);
}

TEST(SaveTextFile, GivesUpAfterNumber999) {
    FakeFiles fake;
    fake.env["HOME"] = "/h";
    // Fills 1 to 998, which leaves 999 as the only number the first save can take and none for the
    // second.
    for (int n = 1; n <= 998; ++n) fake.files["/h/" + text_file_name("plano", n)] = "";

    const SavedTextFile last = save_text_file(fake.system(), "plano", "x");
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(*last.path, "/h/Halvorine-plano-999.txt");

    const SavedTextFile none = save_text_file(fake.system(), "plano", "x");
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error, "há arquivos demais na pasta");
    // The last path tried shows that 999 is still within the limit and that the search ends there.
    EXPECT_EQ(fake.attempts.back(), "/h/Halvorine-plano-999.txt");
    EXPECT_EQ(fake.files.count("/h/Halvorine-plano-1000.txt"), 0u);
}

// Each test gets its own fixture object, so the queue, the dialog and the fake files start afresh.
struct SavePlanTest : ::testing::Test {
    test::StateWithFakeSystem fixture;
    FakeFiles fake;
    void SetUp() override {
        fake.env["USERPROFILE"] = "/u";
        fake.folders = {"/u/Documents"};
    }
    // Refers to the dialog held in the state, so the reference is good only until that dialog is
    // replaced. std::get throws if another kind of dialog is open, which fails the test.
    const MessageDialog& message() {
        EXPECT_TRUE(fixture.state.dialog.has_value());
        return std::get<MessageDialog>(*fixture.state.dialog);
    }
};

TEST_F(SavePlanTest, EmptyQueueWritesNothing) {
    // Another dialog is open beforehand, to show that the message takes its place.
    fixture.state.dialog = AboutDialog{};
    save_plan(fixture.state, fake.system());
    EXPECT_EQ(message().title, "Salvar plano");
    EXPECT_EQ(message().text, "Não há operações pendentes para salvar.");
    EXPECT_TRUE(fake.attempts.empty());
}

TEST_F(SavePlanTest, WritesThePlanTextAndShowsThePath) {
    // Must hold before going on: with an empty queue save_plan would write nothing.
    ASSERT_FALSE(queue_operation(fixture.state, ChangeLabel{"Dados", test::data_id, 3}));
    fixture.state.dialog = ApplyConfirmDialog{};  // the save message replaces it
    save_plan(fixture.state, fake.system());
    EXPECT_EQ(message().title, "Plano salvo");
    EXPECT_EQ(message().text, "O plano foi salvo em:\n/u/Documents/Halvorine-plano-1.txt");
    EXPECT_EQ(fake.files["/u/Documents/Halvorine-plano-1.txt"], plan_text(fixture.state.queue));
}

// A failed save shares its title with the empty-queue message; only a successful one is titled
// "Plano salvo".
TEST_F(SavePlanTest, ReportsTheError) {
    ASSERT_FALSE(queue_operation(fixture.state, ChangeLabel{"Dados", test::data_id, 3}));
    fake.create_errors["/u/Documents/Halvorine-plano-1.txt"] = "Access denied (os error 5)";
    save_plan(fixture.state, fake.system());
    EXPECT_EQ(message().title, "Salvar plano");
    EXPECT_EQ(message().text, "Não foi possível salvar: Access denied (os error 5)");
}

// The real files of this system, in a fresh folder of the temporary folder.
struct RealFilesTest : ::testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = std::filesystem::temp_directory_path() / ("halvorine-text-files-" + std::to_string(stamp));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed clean-up cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Binary mode keeps "\r\n" as it is on disk; text mode on Windows would turn it into "\n" and
    // hide a difference. A file that cannot be opened reads as empty.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(RealFilesTest, ExclusiveCreationWritesExactBytesAndNeverOverwrites) {
    const std::string path = platform::join_path(folder.string(), "a.txt");
    // Line ends, non-ASCII letters and a missing final newline would each reveal a translated,
    // re-encoded or completed text.
    const std::string text = "Linha 1\r\nOperação — ok\r\nsem fim";
    EXPECT_TRUE(platform::create_file_exclusive(path, text).written());
    EXPECT_EQ(read(path), text);

    const platform::ExclusiveCreate again = platform::create_file_exclusive(path, "other");
    EXPECT_TRUE(again.exists);
    // An existing file is not an error. The numbered search depends on this difference to move on
    // to the next number.
    EXPECT_FALSE(again.error);
    EXPECT_EQ(read(path), text);
}

// A missing parent folder must come back as an error and not as exists, or the search would run
// through all its numbers in vain.
TEST_F(RealFilesTest, MissingFolderIsAnOsError) {
    const std::string path = platform::join_path((folder / "missing").string(), "a.txt");
    const platform::ExclusiveCreate created = platform::create_file_exclusive(path, "x");
    EXPECT_FALSE(created.exists);
    ASSERT_TRUE(created.error);
    EXPECT_NE(created.error->find(" (os error "), std::string::npos) << *created.error;
    EXPECT_EQ(created.error->back(), ')');
    EXPECT_FALSE(platform::directory_exists((folder / "missing").string()));
    EXPECT_TRUE(platform::directory_exists(folder.string()));
}

TEST_F(RealFilesTest, SavesIntoDocumentsWithTheSystemFiles) {
    std::filesystem::create_directories(folder / "Documents");
    TextFileSystem files = system_text_file_system();
    // Only the environment is replaced, which steers the real file functions into the temporary
    // folder.
    files.get_env = [this](const std::string& name) -> std::optional<std::string> {
        if (name == "USERPROFILE") return folder.string();
        return std::nullopt;
    };
    const SavedTextFile first = save_text_file(files, "plano", "um\r\n");
    const SavedTextFile second = save_text_file(files, "plano", "dois\r\n");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(std::filesystem::path(*first.path), folder / "Documents" / "Halvorine-plano-1.txt");
    EXPECT_EQ(read(*second.path), "dois\r\n");
    // Read after the second save, so it also shows that the first file was left alone.
    EXPECT_EQ(read(*first.path), "um\r\n");
}

}  // namespace
}  // namespace halvorine
