/*
 * Encodes each term twice and folds both results by the same rule, so that term i ends up as
 * patterns 2i and 2i + 1.
 */
#include "xthost/run/search_patterns.h"

#include <algorithm>

#include "xthost/text.h"

namespace xthost {
namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::vector<SearchPattern> MakeSearchPatterns(const std::vector<std::string>& terms, bool ignoreCase) {
    std::vector<SearchPattern> patterns;
    patterns.reserve(terms.size() * 2);
    for (std::size_t id = 0; id < terms.size(); ++id) {
        const std::string& term = terms[id];
        auto termId = static_cast<std::uint16_t>(id);
        // ASCII bytes mean the same in both code pages, so a pure ASCII term reports 1252; a
        // single byte from 0x80 up makes it 65001.
        SearchPattern narrow{std::vector<std::uint8_t>(term.begin(), term.end()), termId,
                             static_cast<std::uint16_t>(IsAscii(term) ? 1252 : 65001)};
        SearchPattern wide{{}, termId, kUtf16LeCodePage};
        for (char16_t unit : ToUtf16(term)) {
            // Low byte first: U+0041 becomes 41 00.
            wide.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            wide.bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        for (SearchPattern* pattern : {&narrow, &wide}) {
            if (ignoreCase) std::transform(pattern->bytes.begin(), pattern->bytes.end(), pattern->bytes.begin(), FoldCase);
            // Neither form is used after this, so its bytes can be moved out.
            patterns.push_back(std::move(*pattern));
        }
    }
    return patterns;
}

}  // namespace xthost
