// The heap blocks that hold long texts: taken from the process heap, so that
// a host (or a test) sees and can starve every allocation of the library.
#pragma once

#include <cstdint>

namespace text_heap {

// A block of `size` bytes from the process heap. Throws VellException
// ("Bad allocation") when the heap has none.
char* Allocate(std::uint64_t size);
void Release(char* block) noexcept;

// a + b, or VellException when the sum cannot be a block size.
std::uint64_t Add(std::uint64_t a, std::uint64_t b);
// a x b, likewise.
std::uint64_t Multiply(std::uint64_t a, std::uint64_t b);

}  // namespace text_heap
