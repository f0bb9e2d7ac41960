/*
 * Builds a zero-filled disk image in memory and stores a GUID partition table in it at fixed byte
 * offsets. The entries and the header fields go in first, because the two checksums at the end are
 * taken over those bytes as they stand in the image.
 */
#include "tests/xthost/gpt_disk.h"

#include <zlib.h>

#include <algorithm>

namespace xthost_test {
namespace {

constexpr std::size_t kSector = 512;
constexpr std::uint64_t kEntriesSector = 2;
constexpr std::uint32_t kEntryCount = 128;

// Writes the low `width` bytes of the value, least significant first whatever the host's byte
// order: 0xAA55 with width 2 gives 55 AA.
void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t Crc32(const std::string& bytes, std::size_t at, std::size_t length) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(length)));
}

}  // namespace

std::string GptDisk(std::uint64_t sectors, const std::vector<GptPartition>& partitions, std::uint32_t entrySize) {
    std::string disk(sectors * kSector, '\0');
    // Protective MBR: one partition of type 0xEE over the whole disk.
    Put(disk, 446 + 4, 0xEE, 1);
    Put(disk, 446 + 8, 1, 4);
    Put(disk, 446 + 12, std::min<std::uint64_t>(sectors - 1, 0xFFFFFFFF), 4);
    Put(disk, 510, 0xAA55, 2);

    const std::size_t entries = kEntriesSector * kSector;
    // An entry size below 128 is raised to 128 for the layout only, while the header still states
    // the size as given. 128 entries of 128 bytes take 16384 bytes, or 32 sectors.
    const std::size_t entryBytes = std::max<std::size_t>(entrySize, 128) * kEntryCount;
    const std::uint64_t tableSectors = (entryBytes + kSector - 1) / kSector;
    for (std::size_t index = 0; index < partitions.size(); ++index) {
        const GptPartition& partition = partitions[index];
        std::size_t at = entries + index * std::max<std::uint32_t>(entrySize, 128);
        // Basic data partition type, stored mixed-endian as GUIDs are.
        Put(disk, at, 0xEBD0A0A2, 4);
        Put(disk, at + 4, 0xB9E5, 2);
        Put(disk, at + 6, 0x4433, 2);
        Put(disk, at + 8, 0xC7996226B6B6C087ULL, 8);  // 87 C0 68 B6 B7 26 99 C7
        Put(disk, at + 16, index + 1, 8);               // unique partition GUID
        Put(disk, at + 32, partition.firstSector, 8);
        Put(disk, at + 40, partition.lastSector, 8);
        // Empty content skips the copy, so an entry may then name sectors outside the image.
        if (!partition.content.empty()) disk.replace(partition.firstSector * kSector, partition.content.size(), partition.content);
    }

    const std::size_t header = kSector;
    disk.replace(header, 8, "EFI PART");
    Put(disk, header + 8, 0x00010000, 4);  // revision 1.0
    Put(disk, header + 12, 92, 4);         // header size
    Put(disk, header + 24, 1, 8);          // this header's sector
    Put(disk, header + 32, sectors - 1, 8);  // the backup's sector
    Put(disk, header + 40, kEntriesSector + tableSectors, 8);  // first usable
    Put(disk, header + 48, sectors - 1 - tableSectors - 1, 8);  // last usable
    Put(disk, header + 56, 0x1234, 8);                          // disk GUID
    Put(disk, header + 72, kEntriesSector, 8);
    Put(disk, header + 80, kEntryCount, 4);
    Put(disk, header + 84, entrySize, 4);
    Put(disk, header + 88, Crc32(disk, entries, entryBytes), 4);
    // The checksum covers its own field, which must still be zero here, and the table's checksum,
    // so this store comes last.
    Put(disk, header + 16, Crc32(disk, header, 92), 4);
    return disk;
}

}  // namespace xthost_test
