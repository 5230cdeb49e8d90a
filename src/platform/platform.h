// The one door to the operating system. Plain structs and functions; the
// Win32 implementation lives in win32/, a POSIX stand-in in posix/ so the
// program builds and runs on Linux. Nothing here interprets a reply: callers
// above this layer get raw bytes and records and make sense of them.
// Texts are UTF-8 on both sides of this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace halvorine::platform {

// ---------------------------------------------------------------- environment

// The value of an environment variable; none when it is unset or not valid text.
std::optional<std::string> get_env(const std::string& name);

// ---------------------------------------------------------------- devices and volumes
//
// Only asks: every device is opened with no access rights, every handle is
// closed by the caller (close_device) or before the call returns. Replies come
// back as raw bytes and plain records; src/disks interprets them.

// The four device queries the disk reader makes (values of the Windows SDK).
inline constexpr std::uint32_t ioctl_disk_get_drive_geometry_ex = 0x000700A0;
inline constexpr std::uint32_t ioctl_storage_query_property = 0x002D1400;
inline constexpr std::uint32_t ioctl_disk_get_drive_layout_ex = 0x00070050;
inline constexpr std::uint32_t ioctl_volume_get_volume_disk_extents = 0x00560000;

// An open device. Opaque: only close_device and device_ioctl look inside.
struct DeviceHandle {
    std::uintptr_t value = 0;
};

// CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
// none when the system refuses.
std::optional<DeviceHandle> open_device(const std::string& path);
void close_device(DeviceHandle device);

enum class IoctlStatus : std::uint8_t {
    Ok,
    BufferTooSmall,  // ERROR_INSUFFICIENT_BUFFER or ERROR_MORE_DATA: ask again with more room
    Failed,
};

struct IoctlReply {
    IoctlStatus status = IoctlStatus::Failed;
    std::vector<std::uint8_t> bytes;  // on Ok, the bytes the system returned
};

// DeviceIoControl with `input` (none when empty) and a zero-filled, 8-byte
// aligned output buffer of `output_size` rounded up to a multiple of 8.
IoctlReply device_ioctl(DeviceHandle device, std::uint32_t code, const std::vector<std::uint8_t>& input,
                        std::size_t output_size);

// Every volume name FindFirstVolumeW / FindNextVolumeW give, in their order
// (\\?\Volume{...}\ with its trailing backslash); the search handle is closed.
std::vector<std::string> volume_names();

// GetVolumePathNamesForVolumeNameW: every path of the volume in the system's
// order (drive roots like C:\, folders); none when the call fails.
std::optional<std::vector<std::string>> volume_path_names(const std::string& volume_name);

struct VolumeInformation {
    std::string label;
    std::string file_system;
};
// GetVolumeInformationW on the volume name (trailing backslash kept).
std::optional<VolumeInformation> volume_information(const std::string& volume_name);

struct DiskFreeSpace {
    std::uint64_t total_bytes = 0;
    std::uint64_t total_free_bytes = 0;
};
// GetDiskFreeSpaceExW.
std::optional<DiskFreeSpace> disk_free_space(const std::string& volume_name);

struct ClusterGeometry {
    std::uint32_t sectors_per_cluster = 0;
    std::uint32_t bytes_per_sector = 0;
};
// GetDiskFreeSpaceW.
std::optional<ClusterGeometry> cluster_geometry(const std::string& volume_name);

// GetLogicalDrives: bit i is set for each present drive 'A' + i; 0 when the
// call fails.
std::uint32_t logical_drive_mask();


// ---------------------------------------------------------------- system folders and elevation

// The process token is elevated (false when it cannot be asked). The POSIX
// stand-in answers true for the root user.
bool is_elevated();
// The shell accepted to start this program again with administrator rights
// and the single argument "--no-elevate". The POSIX stand-in always refuses
// (it never reaches for sudo or the like).
bool relaunch_elevated();
// The Windows system folder ("C:\Windows\System32" when it cannot be had;
// always that text on POSIX, so paths built from it read the same).
std::string system_directory();
// "explorer.exe" in the Windows folder ("C:\Windows" when it cannot be had).
std::string explorer_path();
// The full path of this program's own executable; none when the system
// cannot say.
std::optional<std::string> own_executable_path();

// ---------------------------------------------------------------- fonts

// The interface's regular and bold font files (UTF-8 paths). Either may name a
// file that does not exist; the caller leaves out what it cannot read.
struct UiFontFiles {
    std::string regular;
    std::string bold;
};

// Windows: segoeui.ttf and segoeuib.ttf in %WINDIR%\Fonts. Elsewhere: the
// Open Sans stand-ins.
UiFontFiles ui_font_files();

// The Windows rule on its own, so it can be checked anywhere: the folder is
// WINDIR ("C:\Windows" when unset or not valid text) followed by "\Fonts\".
inline UiFontFiles windows_ui_font_files(const std::optional<std::string>& windir) {
    std::string folder = windir.value_or("C:\\Windows") + "\\Fonts\\";
    return {folder + "segoeui.ttf", folder + "segoeuib.ttf"};
}

// ---------------------------------------------------------------- window and start-up

// The program's arguments after its own path, as UTF-8 (on Windows read from
// the wide command line, since argv holds them in the ANSI code page).
std::vector<std::string> command_line_arguments(int argc, char** argv);
// Puts the program's window below every other window and keeps it from being
// activated by that. `glfw_window` is the GLFWwindow*; a no-op where the
// window system has no such level.
void set_window_bottom(void* glfw_window);

// ---------------------------------------------------------------- directory listing
//
// Only reads listings: no file is opened, no link is followed.

// The separator between the components of a path on this system.
#ifdef _WIN32
inline constexpr char directory_separator = '\\';
#else
inline constexpr char directory_separator = '/';
#endif

// Attribute bits and the reparse tag bit as Windows gives them; the POSIX
// stand-in reports its folders and symbolic links in the same terms.
inline constexpr std::uint32_t file_attribute_directory = 0x10;
inline constexpr std::uint32_t file_attribute_reparse_point = 0x400;
inline constexpr std::uint32_t reparse_tag_name_surrogate_bit = 0x20000000;
inline constexpr std::uint32_t reparse_tag_symlink = 0xA000000C;

struct DirectoryEntry {
    // The entry's own name. Windows: UTF-8 (invalid UTF-16 units become
    // U+FFFD). POSIX: the name's raw bytes, so a path built from it opens.
    std::string name;
    std::uint32_t attributes = 0;
    std::uint32_t reparse_tag = 0;  // meaningful with file_attribute_reparse_point
    std::uint64_t size = 0;         // a file's size, from the listing itself
};

// Every entry of the folder except "." and "..", in the order the system
// lists them; entries the system reports as failed are left out. None when
// the listing cannot be opened. Windows: FindFirstFileExW / FindNextFileW
// (long paths through the \\?\ form). POSIX: opendir / readdir and lstat.
std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& path);

// ---------------------------------------------------------------- processes

// How far a child process got. run_process never returns while a child it
// started may still be running: on every failure after the start the child is
// ended and waited for first.
enum class ProcessFailure : std::uint8_t {
    None,         // the child ran to its end; out, err and exit_code are its own
    CannotStart,  // no child was started
    NoInputPipe,  // no pipe for standard input could be made; no child was started
    WriteFailed,  // standard input could not be written whole; the child was ended
                  // (out and err hold what it wrote until then)
    WaitFailed,   // reading its output or waiting for it failed; the child was ended
};

struct ProcessRequest {
    std::string program;                 // full path; never looked up in PATH
    std::vector<std::string> arguments;  // after the program's own name, delivered exactly
    std::string standard_input;          // written whole, then closed
    // Set on top of this program's own environment, replacing a variable of
    // the same name. The child's environment is built apart: this process's
    // own is never changed.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string working_directory;       // empty: this program's own
    bool no_console_window = false;      // Windows: CREATE_NO_WINDOW
};

struct ProcessResult {
    ProcessFailure failure = ProcessFailure::CannotStart;
    std::string error;   // the system's text for the failure; empty with None
    std::string out;     // standard output, raw bytes
    std::string err;     // standard error, raw bytes
    int exit_code = -1;  // meaningful with None (a POSIX signal gives 128 + its number)
    bool completed() const { return failure == ProcessFailure::None; }
};

// Starts the program with piped standard input, output and error, writes the
// input while reading both outputs (no pipe can fill up and stall the child),
// and returns when the child has ended. No time limit. Blocks the caller.
ProcessResult run_process(const ProcessRequest& request);

// Starts the program (full path, never looked up in PATH) with the arguments
// and does not wait for it: no pipes, this program's environment and folder,
// and the handles of the started process are released at once. None when it
// was started, else the system's text for the failure.
std::optional<std::string> start_detached(const std::string& program, const std::vector<std::string>& arguments);


// ---------------------------------------------------------------- surface reads
//
// The surface test's device work: a device opened for reading only and kept
// open until the test ends, positioned reads into the caller's buffer, and
// the clock that times them. Never writes.

struct ReadDevice {
    std::uintptr_t value = 0;
};

struct ReadDeviceOpening {
    std::optional<ReadDevice> device;  // none when the system refused
    bool access_denied = false;        // the refusal was a lack of permission
    std::string error;                 // the system's text for the refusal
};

// Windows: CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE
// | FILE_SHARE_DELETE, OPEN_EXISTING, no flags). POSIX stand-in: open(2)
// read-only, so it opens plain files only ("\\.\PhysicalDriveN" is no path there).
ReadDeviceOpening open_device_for_reading(const std::string& path);
// Reads exactly `length` bytes at byte `position` into `into`, retrying an
// interrupted read; false when positioning or reading failed or the device
// ended before `length` bytes.
bool read_device_at(ReadDevice device, std::uint64_t position, std::uint8_t* into, std::size_t length);
void close_read_device(ReadDevice device);
// Seconds of a monotonic clock with sub-millisecond resolution; only
// differences mean anything.
double read_clock_seconds();

// ---------------------------------------------------------------- files and clock

// The path names an existing folder (false when it cannot be asked).
bool directory_exists(const std::string& path);
// `name` under `folder`, with this system's separator ('\\' on Windows).
std::string join_path(const std::string& folder, const std::string& name);

// Creating a file only when it does not exist yet (Windows: CreateFileW with
// CREATE_NEW; POSIX: open with O_CREAT | O_EXCL), then writing every byte
// and closing it. An existing file is never opened. A write failure leaves
// the file as far as it was written.
struct ExclusiveCreate {
    bool exists = false;               // the path was taken; nothing was done
    std::optional<std::string> error;  // any other failure: the system's text and " (os error N)"
    bool written() const { return !exists && !error; }
};
ExclusiveCreate create_file_exclusive(const std::string& path, const std::string& bytes);

// The disk benchmark's test file, read and written past the system's cache.
// Every failure is the system's text; nothing here retries or interprets.

// Creates an empty file for writing, only when the name is free, with the
// ordinary sharing of reading, writing and deleting, and closes it again.
std::optional<std::string> create_new_empty_file(const std::string& path);
// An open unbuffered file. Opaque: only the calls below look inside.
struct UnbufferedFile {
    std::uintptr_t value = 0;
};
struct UnbufferedOpen {
    std::optional<UnbufferedFile> file;
    std::string error;  // with no file: the system's text
};
// Opens an existing file for reading and writing, sharing reading, writing
// and deleting, without system caching and with write-through (Windows:
// FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH; POSIX: O_DIRECT | O_SYNC,
// or O_SYNC alone where the file system refuses O_DIRECT). Offsets, lengths
// and buffer addresses must then be multiples of 4096.
UnbufferedOpen open_unbuffered_file(const std::string& path);
// Positions the file at `offset` from its start and reads exactly `length`
// bytes (an interrupted read is retried; a read that ends early is an
// unexpected end of file) or writes all of them.
std::optional<std::string> unbuffered_read_at(UnbufferedFile file, std::uint64_t offset, std::uint8_t* data,
                                              std::size_t length);
std::optional<std::string> unbuffered_write_at(UnbufferedFile file, std::uint64_t offset, const std::uint8_t* data,
                                               std::size_t length);
void close_unbuffered_file(UnbufferedFile file);
// Deletes a file; the system's text when it cannot.
std::optional<std::string> remove_file(const std::string& path);
// The system's temporary folder as text (units that are not valid text become
// U+FFFD). Windows: GetTempPathW, with its trailing backslash; POSIX: TMPDIR
// or "/tmp".
std::string temporary_folder();
std::uint32_t current_process_id();
// A monotonic clock with sub-millisecond resolution; only differences mean anything.
std::uint64_t monotonic_nanoseconds();

}  // namespace halvorine::platform
