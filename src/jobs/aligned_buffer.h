// A zero-filled byte buffer whose usable part starts on a 4096-byte boundary,
// as reads and writes without system caching require. Move-only: a copy would
// live at another address and lose the alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace halvorine {

inline constexpr std::size_t buffer_alignment = 4096;

class AlignedBuffer {
public:
    // Allocates `length` + 4096 zero bytes (throws std::bad_alloc like any
    // container when that is impossible; the workers' top-level catch turns
    // it into their failure text).
    explicit AlignedBuffer(std::size_t length);
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    // A moved-from buffer is empty (length 0, no storage).
    AlignedBuffer(AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
    ~AlignedBuffer() = default;

    std::uint8_t* data() { return storage_ ? storage_.get() + offset_ : nullptr; }
    const std::uint8_t* data() const { return storage_ ? storage_.get() + offset_ : nullptr; }
    std::size_t size() const { return length_; }
    // Distance from the start of the allocation to the usable part.
    std::size_t offset() const { return offset_; }
    std::span<std::uint8_t> bytes() { return {data(), length_}; }
    std::span<const std::uint8_t> bytes() const { return {data(), length_}; }

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

}  // namespace halvorine
