/*
 * Over-allocates by one alignment unit so that a 4096-byte boundary is sure to fall inside, and
 * records its distance from the start; moves hand over storage and both numbers together, leaving
 * the source empty.
 */
#include "jobs/aligned_buffer.h"

#include <limits>
#include <new>
#include <utility>

namespace halvorine {

AlignedBuffer::AlignedBuffer(std::size_t length) {
    if (length > std::numeric_limits<std::size_t>::max() - buffer_alignment) throw std::bad_alloc();
    // Value-initialised: every byte zero.
    storage_ = std::make_unique<std::uint8_t[]>(length + buffer_alignment);
    auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
    // The outer remainder turns a full 4096 into 0: an address 16 past a boundary gives 4080, one
    // on it gives 0.
    offset_ = static_cast<std::size_t>((buffer_alignment - address % buffer_alignment) % buffer_alignment);
    length_ = length;
}

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : storage_(std::move(other.storage_)),
      offset_(std::exchange(other.offset_, 0)),
      length_(std::exchange(other.length_, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        offset_ = std::exchange(other.offset_, 0);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

}  // namespace halvorine
