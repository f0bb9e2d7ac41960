/*
 * Reads the partition tables of an MBR disk from the image's own sectors and follows the linked
 * boot records of its extended partition. ReadBootRecord decodes one sector into four entries, and
 * WalkChain hops from record to record, handing each to a callback that stops the walk by
 * returning false. Counting and collecting are two such callbacks, and each keeps its bound that
 * way.
 */
#include "xthost/evidence/mbr_chain.h"

#include <algorithm>
#include <set>

#include "xthost/evidence/checked.h"

namespace xthost {
namespace {

// Four entries of 16 bytes from byte 446 on end at byte 510, where the two signature bytes stand.
constexpr std::size_t kFirstEntry = 446;
constexpr std::size_t kEntrySize = 16;

bool IsExtended(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

struct Entry {
    std::uint8_t type;
    std::uint64_t start;  // in sectors, relative as the table gives it
    std::uint64_t count;
};

// The four entries of the boot record at `sector`; false when it cannot be
// read or is no boot record.
bool ReadBootRecord(TSK_IMG_INFO* image, std::uint32_t sectorSize, std::uint64_t sector, Entry (&entries)[4]) {
    // The product is checked before the read, since the sector number comes from the disk and may
    // lie far beyond any image.
    const Checked offset = Checked(sector) * sectorSize;
    std::string bytes(512, '\0');
    if (!offset.Fits() || !Read(image, offset.Value(), bytes)) return false;
    if (static_cast<std::uint8_t>(bytes[510]) != 0x55 || static_cast<std::uint8_t>(bytes[511]) != 0xAA) return false;
    for (std::size_t index = 0; index < 4; ++index) {
        // For index 2, `at` is 446 + 32 = 478: the type is at byte 482, the start at 486 and the
        // count at 490.
        const std::size_t at = kFirstEntry + index * kEntrySize;
        entries[index] = {static_cast<std::uint8_t>(bytes[at + 4]), Little(bytes, at + 8, 4), Little(bytes, at + 12, 4)};
    }
    return true;
}

// Walks the chain from the MBR's first extended partition: `visit` gets each
// boot record's entries and its sector, until it returns false, the chain
// ends or it loops.
template <typename Visit>
void WalkChain(TSK_IMG_INFO* image, std::uint32_t sectorSize, Visit visit) {
    Entry mbr[4];
    if (!ReadBootRecord(image, sectorSize, 0, mbr)) return;
    const Entry* extended = std::find_if(mbr, mbr + 4, [](const Entry& entry) { return IsExtended(entry.type); });
    // A start of 0 would lead back to the MBR itself.
    if (extended == mbr + 4 || extended->start == 0) return;
    const std::uint64_t base = extended->start;
    std::set<std::uint64_t> seen;
    // The body sets the next sector; the condition ends the walk at the first sector met twice.
    for (std::uint64_t sector = base; seen.insert(sector).second;) {
        Entry record[4];
        if (!ReadBootRecord(image, sectorSize, sector, record) || !visit(sector, record)) return;
        const Entry* next = std::find_if(record, record + 4, [](const Entry& entry) { return IsExtended(entry.type); });
        if (next == record + 4 || next->start == 0) return;
        // Links count from the first extended partition, not from the record that holds them: with
        // base 1000, a link of 500 leads to 1500, and a link of 900 found there to 1900.
        sector = base + next->start;
    }
}

}  // namespace

std::size_t CountExtendedBootRecords(TSK_IMG_INFO* image, std::uint32_t sectorSize, std::size_t bound) {
    std::size_t count = 0;
    // With a bound of 256 the walk stops at the 257th record, and the result 257 tells the caller
    // that the chain is too long.
    WalkChain(image, sectorSize, [&](std::uint64_t, const Entry(&)[4]) { return ++count <= bound; });
    return count;
}

PartitionEntries ReadMbrPartitions(TSK_IMG_INFO* image, std::uint32_t sectorSize, std::size_t bound) {
    PartitionEntries table;
    Entry mbr[4];
    if (!ReadBootRecord(image, sectorSize, 0, mbr)) return table;
    for (int index = 0; index < 4; ++index) {
        // A primary partition keeps the number of its slot, even when slots before it are empty.
        if (mbr[index].type != 0 && !IsExtended(mbr[index].type) && mbr[index].count > 0)
            table.partitions.push_back({static_cast<std::int64_t>(mbr[index].start),
                                        static_cast<std::int64_t>(mbr[index].count), index + 1});
    }
    std::size_t logical = 0;
    bool cut = false;
    WalkChain(image, sectorSize, [&](std::uint64_t sector, const Entry(&record)[4]) {
        for (const Entry& entry : record) {
            if (entry.type == 0 || IsExtended(entry.type) || entry.count == 0) continue;
            // Tested before counting, so a chain of exactly `bound` partitions is not reported as
            // cut.
            if (logical == bound) {
                cut = true;
                return false;
            }
            ++logical;
            // Unlike a link, a logical partition's start counts from its own record: start 63 in
            // the record at 1500 gives 1563. Numbers begin at 5, after the four primary slots.
            table.partitions.push_back({static_cast<std::int64_t>(sector + entry.start),
                                        static_cast<std::int64_t>(entry.count), static_cast<int>(4 + logical)});
        }
        return true;
    });
    // Sorting comes after numbering, so each partition keeps the number its place in the chain
    // gave it.
    std::stable_sort(table.partitions.begin(), table.partitions.end(),
                     [](const TablePartition& a, const TablePartition& b) { return a.firstSector < b.firstSector; });
    if (cut) {
        table.leftOut.push_back("its extended partition chains more than " + std::to_string(bound) +
                                " logical partitions: the first " + std::to_string(bound) +
                                " are read, the rest left out");
    }
    return table;
}

}  // namespace xthost
