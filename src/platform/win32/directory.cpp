// Directory listings for the space analysis. Reads what the listing itself
// says about each entry (attributes, reparse tag, size), so no file is ever
// opened and no link is followed here.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

static_assert(file_attribute_directory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(file_attribute_reparse_point == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(reparse_tag_symlink == IO_REPARSE_TAG_SYMLINK);

namespace {

// A drive path such as C:\Users gets the \\?\ form, so folders deeper than
// MAX_PATH are listed too rather than reported as unreadable. That form takes
// the path literally, so it is used only for a plain drive path with
// backslashes.
std::wstring search_pattern(const std::string& path) {
    std::wstring wide = win32::to_wide(path);
    const bool drive_path = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\' &&
                            wide.find(L'/') == std::wstring::npos;
    if (drive_path) wide.insert(0, L"\\\\?\\");
    if (wide.empty() || wide.back() != L'\\') wide.push_back(L'\\');
    wide.push_back(L'*');
    return wide;
}

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Keeps a drive without a medium from popping up the system's error box.
class QuietErrors {
public:
    QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }

private:
    DWORD old_ = 0;
};

}  // namespace

std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& path) {
    QuietErrors quiet;
    const std::wstring pattern = search_pattern(path);
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    std::vector<DirectoryEntry> entries;
    if (find.get() == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." to list.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
        return std::nullopt;
    }
    do {
        const std::wstring name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        DirectoryEntry entry;
        entry.name = win32::to_utf8(name);
        entry.attributes = data.dwFileAttributes;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) entry.reparse_tag = data.dwReserved0;
        entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find.get(), &data));
    // Any error other than the normal end leaves the rest of the listing
    // unreadable; what was listed so far stands.
    return entries;
}

}  // namespace halvorine::platform
