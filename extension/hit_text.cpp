#include "extension/hit_text.h"

namespace extension {

VellCPString HitTextLiteralBody(const char* text, std::uint16_t length) {
    VellCPString body;
    if (text == nullptr) return body;
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x80) break;
        if (byte == '\'') continue;
        if (byte == '\\') body.AppendChar(&text[i]);
        body.AppendChar(&text[i]);
    }
    return body;
}

}  // namespace extension
