/*
 * Checks AlignedBuffer, a move-only byte buffer. The first test covers alignment to 4096 bytes,
 * zero filling and exact length; the second follows one block of memory through move construction
 * and then move assignment.
 */
#include "jobs/aligned_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace halvorine {
namespace {

static_assert(!std::is_copy_constructible_v<AlignedBuffer>);

TEST(AlignedBuffer, UsablePartIsAlignedZeroedAndExactlyAsLong) {
    // The lengths cover empty, the smallest, both sides of 4096, and one that is no multiple of
    // it. Even length 0 must give a pointer that is not null.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                               std::size_t{1024 * 1024 + 3}}) {
        AlignedBuffer buffer(length);
        ASSERT_NE(buffer.data(), nullptr) << length;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 4096, 0u) << length;
        EXPECT_LT(buffer.offset(), 4096u);
        EXPECT_EQ(buffer.size(), length);
        EXPECT_EQ(buffer.bytes().size(), length);
        EXPECT_TRUE(std::all_of(buffer.bytes().begin(), buffer.bytes().end(), [](std::uint8_t b) { return b == 0; }));
        // Every usable byte is writable (the sanitizer build checks the bounds).
        std::fill(buffer.bytes().begin(), buffer.bytes().end(), std::uint8_t{0xA5});
    }
}

TEST(AlignedBuffer, MovingKeepsTheBytesWhereTheyAreAndEmptiesTheSource) {
    AlignedBuffer source(8192);
    source.bytes()[100] = 42;
    std::uint8_t* where = source.data();
    AlignedBuffer target(std::move(source));
    EXPECT_EQ(target.data(), where);
    EXPECT_EQ(target.size(), 8192u);
    EXPECT_EQ(target.bytes()[100], 42);
    EXPECT_EQ(source.size(), 0u);
    EXPECT_EQ(source.data(), nullptr);

    // This target already owns 16 bytes, so the assignment has to replace a live buffer.
    AlignedBuffer other(16);
    other = std::move(target);
    EXPECT_EQ(other.data(), where);
    EXPECT_EQ(other.size(), 8192u);
}

}  // namespace
}  // namespace halvorine
