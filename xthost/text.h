// UTF-16 text as the host's functions take and give it, and its UTF-8 form
// for the terminal and TSK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xthost {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Length of a NUL-terminated text, counting at most `limit` units; null is 0.
std::size_t BoundedLength(const char16_t* text, std::size_t limit);

// Copies `text` into a caller's buffer of `units` units, cut to fit and always
// NUL-terminated (nothing written when the buffer is null or has no room).
void CopyToBuffer(std::u16string_view text, char16_t* buffer, std::size_t units);

// A count as the summary writes it, its digits grouped by commas: "5,000".
std::string GroupedNumber(std::int64_t number);

}  // namespace xthost
