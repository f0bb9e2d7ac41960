// The reference host's JSON strings (its results file): any bytes become a
// string that is valid JSON in well-formed UTF-8, and reading it back gives
// the bytes, with each maximal ill-formed part of them as U+FFFD.
//
// Input: the text. Checked on every input: the quotes around it, no raw
// control character or DEL inside, well-formed UTF-8, and the round trip
// through a strict reader of JSON strings (written here, apart from the
// writer's code).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "platform/utf.h"
#include "xthost/run/json_writer.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a JSON string literal stands for; false when it is not one (the
// writer escapes no code point above U+007F, so \u escapes stay below).
bool ReadJsonString(std::string_view literal, std::string& text) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        if (++i + 1 >= literal.size()) return false;
        switch (literal[i]) {
            case '"': text.push_back('"'); break;
            case '\\': text.push_back('\\'); break;
            case '/': text.push_back('/'); break;
            case 'n': text.push_back('\n'); break;
            case 't': text.push_back('\t'); break;
            case 'r': text.push_back('\r'); break;
            case 'b': text.push_back('\b'); break;
            case 'f': text.push_back('\f'); break;
            case 'u': {
                if (i + 5 >= literal.size()) return false;
                int value = 0;
                for (int k = 1; k <= 4; ++k) {
                    int digit = HexValue(literal[i + k]);
                    if (digit < 0) return false;
                    value = value * 16 + digit;
                }
                if (value > 0x7F) return false;
                text.push_back(static_cast<char>(value));
                i += 4;
                break;
            }
            default: return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string literal = xthost::JsonQuoted(input);

    bool invalid = false;
    platform::DecodeUtf8(literal, &invalid);
    Require(!invalid, "the string is well-formed UTF-8");
    for (char c : literal) {
        auto byte = static_cast<unsigned char>(c);
        Require(byte >= 0x20 && byte != 0x7F, "no raw control character or DEL");
    }
    std::string text;
    Require(ReadJsonString(literal, text), "the string is a JSON string literal");
    bool inputInvalid = false;
    std::u16string units = platform::DecodeUtf8(input, &inputInvalid);
    Require(text == (inputInvalid ? platform::EncodeUtf8(units) : std::string(input)),
            "read back, it is the input with each ill-formed part as U+FFFD");
    return 0;
}
