// The plain text of an item's data, as the host gives it for XWF_OpenItem's
// flags 0x0400 (UTF-8) and 0x0800 (UTF-16LE): libmagic tells the data's
// encoding (its MIME encoding: us-ascii, utf-8, utf-16le, iso-8859-1...)
// and iconv converts it. Data libmagic calls binary has no text.
#pragma once

#include <optional>
#include <string>

#include "xthost/evidence/item_data.h"

namespace xthost {

enum class TextForm { kUtf8, kUtf16Le };

// Items larger than this are not converted: the text is held in memory.
inline constexpr std::int64_t kMaxTextSource = 256 << 20;

// The data's text in `form`, a byte-order mark in front when `withMark`;
// nothing when the data holds no text, is too large or cannot be read whole.
std::optional<std::string> ExtractText(const ItemData& data, TextForm form, bool withMark);

// The same for data already in memory.
std::optional<std::string> ConvertText(const std::string& bytes, TextForm form, bool withMark);

}  // namespace xthost
