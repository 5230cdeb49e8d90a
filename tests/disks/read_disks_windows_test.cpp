// The real read_disks() on Windows (run under Wine in CI). Wine has next to
// no physical drives, so this asserts only what any system honours: the scan
// ends, leaves no handle open, and lists no disk it could not open.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "disks/reader.h"

namespace halvorine {
namespace {

// Handles this process holds. GetProcessHandleCount where it answers (Wine's
// always says 0), else the system's handle list (SystemHandleInformation),
// which Wine keeps exactly. -1 when neither can be had.
long own_handle_count() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return static_cast<long>(count);

    struct HandleEntry {
        ULONG owner_process;
        BYTE object_type;
        BYTE flags;
        USHORT value;
        PVOID object;
        ULONG access;
    };
    using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    constexpr ULONG system_handle_information = 16;
    constexpr LONG info_length_mismatch = static_cast<LONG>(0xC0000004L);
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        ULONG needed = 0;
        const LONG status = query(system_handle_information, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == info_length_mismatch && buffer.size() < (std::size_t{1} << 28)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0) return -1;
        break;
    }
    const ULONG entries = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entry = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(void*));
    long own = 0;
    for (ULONG i = 0; i < entries; ++i) own += entry[i].owner_process == GetCurrentProcessId();
    return own;
}

bool device_opens(std::uint32_t number) {
    const std::wstring path = L"\\\\.\\PhysicalDrive" + std::to_wstring(number);
    HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

TEST(ReadDisksOnWindows, HandleCounterSeesOneMoreHandle) {
    const long before = own_handle_count();
    ASSERT_GE(before, 0);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(own_handle_count(), before + 1);
    CloseHandle(event);
    EXPECT_EQ(own_handle_count(), before);
}

TEST(ReadDisksOnWindows, LeavesNoHandleOpenAndListsOnlyDisksThatOpen) {
    const long before = own_handle_count();
    const std::vector<Disk> disks = read_disks();
    const long after = own_handle_count();
    ASSERT_GE(before, 0);
    EXPECT_EQ(after, before);

    std::set<std::uint32_t> numbers;
    for (const Disk& disk : disks) {
        EXPECT_LT(disk.number, 64u);
        EXPECT_TRUE(numbers.empty() || *numbers.rbegin() < disk.number) << "ascending and unique";
        numbers.insert(disk.number);
        for (std::size_t i = 1; i < disk.partitions.size(); ++i) {
            EXPECT_LE(disk.partitions[i - 1].offset, disk.partitions[i].offset);
        }
    }
    for (std::uint32_t n = 0; n < 64; ++n) {
        if (!device_opens(n)) {
            EXPECT_EQ(numbers.count(n), 0u) << n;
        }
    }
}

}  // namespace
}  // namespace halvorine

#endif  // _WIN32
