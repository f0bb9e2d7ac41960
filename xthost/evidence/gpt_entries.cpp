/*
 * Reads the table straight from the image in steps that each rest on the one before: the header's
 * numbers, their bounds, the entries as one block, then each entry's sector range. A failure in
 * the header or the block returns at once with one line in leftOut and no partitions, while a bad
 * entry costs only itself.
 */
#include "xthost/evidence/gpt_entries.h"

#include <algorithm>

#include "xthost/evidence/checked.h"

namespace xthost {
namespace {

// UEFI's entries are 128 × 2^n bytes; real tables hold 128 of them. More than
// this many bytes of entries is not a table.
constexpr std::uint32_t kSmallestEntry = 128;
// In bytes: 8192 entries of the smallest size. It also caps the memory that a damaged count can
// make the host allocate.
constexpr std::int64_t kLargestTable = 1 << 20;

}  // namespace

// Goes from the highest byte down, so the bytes 00 08 give 0x0800, which is 2048. The caller keeps
// `at` + `width` within `bytes`.
std::uint64_t Little(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The string's size on entry says how much to read. A short read counts as a failure, and TSK's
// error is cleared so that it is not taken for a later call's.
bool Read(TSK_IMG_INFO* image, std::int64_t offset, std::string& bytes) {
    ssize_t got = tsk_img_read(image, offset, bytes.data(), bytes.size());
    if (got != static_cast<ssize_t>(bytes.size())) {
        tsk_error_reset();
        return false;
    }
    return true;
}

PartitionEntries ReadGptEntries(TSK_IMG_INFO* image, std::uint32_t sectorSize) {
    PartitionEntries table;
    std::string header(92, '\0');
    if (!Read(image, sectorSize, header)) {
        table.leftOut.push_back("its GUID partition table's header cannot be read");
        return table;
    }
    const std::uint64_t entriesSector = Little(header, 72, 8);
    const std::uint64_t count = Little(header, 80, 4);
    const std::uint64_t entrySize = Little(header, 84, 4);
    if (entrySize < kSmallestEntry || entrySize % 8 != 0) {
        table.leftOut.push_back("its GUID partition table gives entries of " + std::to_string(entrySize) +
                                " bytes, which no table has");
        return table;
    }
    const Checked start = Checked(entriesSector) * sectorSize;
    const Checked length = Checked(count) * entrySize;
    const Checked end = start + length;
    if (!length.Fits() || length.Value() > kLargestTable || !end.Fits() || end.Value() > image->size) {
        table.leftOut.push_back("its GUID partition table's " + std::to_string(count) + " entries of " +
                                std::to_string(entrySize) + " bytes from sector " + std::to_string(entriesSector) +
                                " do not lie within the disk");
        return table;
    }
    std::string entries(static_cast<std::size_t>(length.Value()), '\0');
    if (!Read(image, start.Value(), entries)) {
        table.leftOut.push_back("its GUID partition table's entries cannot be read");
        return table;
    }
    // An entry's last sector is inclusive: on a disk of 1000 sectors, 999 is the highest one
    // accepted.
    const std::int64_t diskSectors = image->size / sectorSize;
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::size_t at = static_cast<std::size_t>(index * entrySize);
        const auto type = entries.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::all_of(type, type + 16, [](char byte) { return byte == 0; })) continue;  // unused
        const std::uint64_t first = Little(entries, at + 32, 8);
        const std::uint64_t last = Little(entries, at + 40, 8);
        const std::string name = "GUID partition entry " + std::to_string(index + 1) + ": sectors " +
                                 std::to_string(first) + " to " + std::to_string(last);
        if (first == 0 || last < first) {
            table.leftOut.push_back(name + " are no range of a disk");
        } else if (last >= static_cast<std::uint64_t>(diskSectors)) {
            table.leftOut.push_back(name + " run past the disk's " + std::to_string(diskSectors) + " sectors");
        } else {
            // Sectors 2048 to 4095 are 2048 sectors, hence the + 1. Unused entries count in the
            // number, so it stays the entry's place in the table.
            table.partitions.push_back({static_cast<std::int64_t>(first), static_cast<std::int64_t>(last - first + 1),
                                        static_cast<int>(index + 1)});
        }
    }
    return table;
}

}  // namespace xthost
