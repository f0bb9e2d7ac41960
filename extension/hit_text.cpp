#include "extension/hit_text.h"

#include <string>

namespace extension {

VellCPString HitTextLiteralBody(const char* text, std::uint16_t length) {
    VellCPString body;
    ForEachHitTextByte(text, length, [&](const char* byte) {
        if (*byte == '\\') body.AppendChar(byte);
        body.AppendChar(byte);
    });
    return body;
}

PyObject* HitTextValue(const char* text, std::uint16_t length) {
    // Mostly the kept bytes are the text's first bytes, taken as they lie.
    Py_ssize_t kept = 0;
    bool contiguous = true;
    ForEachHitTextByte(text, length, [&](const char* byte) {
        contiguous = contiguous && byte == text + kept;
        ++kept;
    });
    if (contiguous) return PyUnicode_FromStringAndSize(kept == 0 ? "" : text, kept);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kept));
    ForEachHitTextByte(text, length, [&](const char* byte) { bytes.push_back(*byte); });
    return PyUnicode_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
}

}  // namespace extension
