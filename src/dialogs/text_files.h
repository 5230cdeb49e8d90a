// The program's user-visible text files: saved plans ("plano") and run
// records ("registro"), both in the user's Documents folder. A file is only
// ever created new: an existing one is never opened for writing, so a save
// can never overwrite anything, whoever made the file that is already there.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace halvorine {

struct AppState;

// The written file's full path, or the text to show when nothing (or not all)
// was written.
struct SavedTextFile {
    std::optional<std::string> path;
    std::optional<std::string> error;
    bool ok() const { return path.has_value(); }
};

// Highest number a file name may carry.
inline constexpr int max_text_file_number = 999;

// "Halvorine-{kind}-{n}.txt".
std::string text_file_name(const std::string& kind, int number);

// What the save asks of the system; the tests put a fake file system here.
struct TextFileSystem {
    std::function<std::optional<std::string>(const std::string& name)> get_env;
    std::function<bool(const std::string& path)> directory_exists;
    std::function<std::string(const std::string& folder, const std::string& name)> join_path;
    // Creates the file only when it does not exist yet and writes all bytes.
    std::function<platform::ExclusiveCreate(const std::string& path, const std::string& bytes)> create_exclusive;
};

// The running system's files and environment.
TextFileSystem system_text_file_system();

// USERPROFILE, else HOME (each only when set and valid text), else "."; then
// its "Documents" subfolder when that is a folder.
std::string text_file_folder(const TextFileSystem& files);

// Writes `text` byte for byte (no BOM, line ends as given) into the first free
// name from 1 to 999. Any failure other than "exists" ends the search at once.
SavedTextFile save_text_file(const TextFileSystem& files, const std::string& kind, const std::string& text);
SavedTextFile save_text_file(const std::string& kind, const std::string& text);

// The plan of the queue as a "plano" file; stores the result message in the
// state's dialog slot, replacing whatever dialog is there.
void save_plan(AppState& state, const TextFileSystem& files);
void save_plan(AppState& state);

}  // namespace halvorine
