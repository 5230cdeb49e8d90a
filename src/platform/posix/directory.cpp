// Directory listings for the Linux build, in the terms the Windows listing
// uses: folders carry the directory attribute, symbolic links are reported as
// name-surrogate reparse points (lstat, so a link is never followed).
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/platform.h"

namespace halvorine::platform {

namespace {

class Dir {
public:
    explicit Dir(DIR* dir) : dir_(dir) {}
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir() {
        if (dir_) closedir(dir_);
    }
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

}  // namespace

std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& path) {
    Dir dir(opendir(path.c_str()));
    if (!dir.get()) return std::nullopt;
    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
    std::vector<DirectoryEntry> entries;
    while (const dirent* item = readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        struct stat info {};
        if (lstat((prefix + item->d_name).c_str(), &info) != 0) continue;  // an entry that failed
        DirectoryEntry entry;
        entry.name = item->d_name;
        if (S_ISLNK(info.st_mode)) {
            entry.attributes = file_attribute_reparse_point;
            entry.reparse_tag = reparse_tag_symlink;
        } else if (S_ISDIR(info.st_mode)) {
            entry.attributes = file_attribute_directory;
        } else {
            entry.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace halvorine::platform
