#include "platform/iconv_codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "platform/iconv_converter.h"
#include "platform/utf.h"

namespace platform {
namespace {

// Windows code pages whose iconv name is not "CP" + number.
struct CodePageName {
    UINT codePage;
    const char* name;
};
constexpr std::array<CodePageName, 17> namedCodePages = {{
    {874, "WINDOWS-874"},
    {10000, "MACINTOSH"},
    {20127, "ASCII"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},
    {28597, "ISO-8859-7"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
    {50220, "ISO-2022-JP"},
    {51932, "EUC-JP"},
    {51949, "EUC-KR"},
    {54936, "GB18030"},
    {65000, "UTF-7"},
}};

std::string IconvName(UINT codePage) {
    for (const auto& entry : namedCodePages) {
        if (entry.codePage == codePage) return entry.name;
    }
    return "CP" + std::to_string(codePage);
}

// Single bytes that Windows' table of a code page maps and iconv rejects:
// the five that 1252 leaves undefined are the C1 control characters of the
// same value; 932 has 0x80 as U+0080 and 0xA0, 0xFD to 0xFF in the private
// use area.
struct ExtraByte {
    UINT codePage;
    unsigned char byte;
    char16_t unit;
};
constexpr std::array<ExtraByte, 10> extraBytes = {{
    {1252, 0x81, 0x0081},
    {1252, 0x8D, 0x008D},
    {1252, 0x8F, 0x008F},
    {1252, 0x90, 0x0090},
    {1252, 0x9D, 0x009D},
    {932, 0x80, 0x0080},
    {932, 0xA0, 0xF8F0},
    {932, 0xFD, 0xF8F1},
    {932, 0xFE, 0xF8F2},
    {932, 0xFF, 0xF8F3},
}};

const ExtraByte* FindExtraByte(UINT codePage, unsigned char byte) {
    for (const auto& entry : extraBytes) {
        if (entry.codePage == codePage && entry.byte == byte) return &entry;
    }
    return nullptr;
}

const ExtraByte* FindExtraUnit(UINT codePage, char16_t unit) {
    for (const auto& entry : extraBytes) {
        if (entry.codePage == codePage && entry.unit == unit) return &entry;
    }
    return nullptr;
}

// What a byte sequence without a character becomes: the code page's
// Unicode default character, as Microsoft's tables of the double-byte code
// pages give it (the katakana middle dot for Japanese, '?' for Chinese and
// Korean). The single-byte code pages define every byte on Windows; what
// iconv lacks of them is marked as unknown.
char16_t UnicodeDefaultCharacter(UINT codePage) {
    switch (codePage) {
        case 932: return 0x30FB;
        case 936:
        case 949:
        case 950: return u'?';
        default: return 0xFFFD;
    }
}

void AppendUnit(std::string& littleEndian, char16_t unit) {
    littleEndian.push_back(static_cast<char>(unit & 0xFF));
    littleEndian.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::optional<std::u16string> DecodeWithIconv(UINT codePage, std::string_view bytes, bool* invalid) {
    IconvConverter converter("UTF-16LE", IconvName(codePage).c_str());
    if (!converter.IsOpen()) return std::nullopt;
    std::string output;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    *invalid = false;
    while (inLeft > 0) {
        const int error = converter.Convert(&in, &inLeft, output);
        if (error == 0) break;
        const ExtraByte* extra = error == EILSEQ ? FindExtraByte(codePage, static_cast<unsigned char>(*in)) : nullptr;
        if (extra != nullptr) {
            AppendUnit(output, extra->unit);
        } else {
            AppendUnit(output, UnicodeDefaultCharacter(codePage));
            *invalid = true;
        }
        if (error != EILSEQ) break;  // a sequence cut off by the end
        ++in;
        --inLeft;
    }
    return UnitsFromLittleEndian(output);
}

std::optional<std::string> EncodeWithIconv(UINT codePage, std::u16string_view units, char defaultChar,
                                           bool* usedDefault) {
    IconvConverter converter(IconvName(codePage).c_str(), "UTF-16LE");
    if (!converter.IsOpen()) return std::nullopt;
    std::string output;
    std::string input = LittleEndianFromUnits(units);
    char* in = input.data();
    std::size_t inLeft = input.size();
    *usedDefault = false;
    while (inLeft > 0) {
        const int error = converter.Convert(&in, &inLeft, output);
        if (error == 0) break;
        const std::size_t unitIndex = static_cast<std::size_t>(in - input.data()) / 2;
        const char16_t unit = units[unitIndex];
        // Back to the initial shift state, so that the replacement byte is
        // read as itself.
        converter.Convert(nullptr, nullptr, output);
        if (const ExtraByte* extra = FindExtraUnit(codePage, unit)) {
            output.push_back(static_cast<char>(extra->byte));
        } else {
            output.push_back(defaultChar);
            *usedDefault = true;
        }
        if (error != EILSEQ) break;  // a high surrogate cut off by the end
        in += 2;
        inLeft -= 2;
    }
    converter.Convert(nullptr, nullptr, output);
    return output;
}

}  // namespace platform
