/*
 * Steps through the attribute headers of one file record in memory and words a finding for the
 * first attribute whose name ends past its own length.
 */
#include "xthost/evidence/ntfs_record_check.h"

namespace xthost {
namespace {

constexpr std::uint32_t kAttributeEnd = 0xFFFFFFFF;
constexpr std::size_t kAttributeHeader = 16;  // type, length, form, name length and offset, flags, ID

std::uint32_t Little32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::string NtfsRecordOverrun(std::span<const std::uint8_t> record) {
    if (record.size() < 0x16) return {};
    std::size_t at = Little16(record, 0x14);
    while (at + kAttributeHeader <= record.size()) {
        if (Little32(record, at) == kAttributeEnd) break;
        std::uint32_t length = Little32(record, at + 4);
        // A length below the header size could keep the walk in place. The subtraction cannot
        // wrap, since the loop condition holds at below the record's size.
        if (length < kAttributeHeader || length > record.size() - at) break;
        // The name length counts two-byte characters: 4 of them at offset 24 end at 32, which a
        // 32-byte attribute still holds.
        std::size_t nameEnd = Little16(record, at + 10) + std::size_t{2} * record[at + 9];
        if (record[at + 9] != 0 && nameEnd > length) {
            return "the name of its attribute at offset " + std::to_string(at) + " runs " +
                   std::to_string(nameEnd - length) + " byte(s) past the attribute";
        }
        at += length;
    }
    return {};
}

}  // namespace xthost
