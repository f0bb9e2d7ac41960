// A GUID partition table's entries read by the host itself, for a disk whose
// table TSK refuses as a whole (one entry past the disk's end, an entry size
// of 0): the entries that lie within the disk are kept, and each one left out
// is named, so that one bad entry does not hide the partitions beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tsk/libtsk.h>

namespace xthost {

struct TablePartition {
    std::int64_t firstSector;
    std::int64_t sectorCount;
    int entry;  // 1-based in the table
};

struct PartitionEntries {
    std::vector<TablePartition> partitions;  // in table order
    std::vector<std::string> leftOut;      // one line per entry (or header) not trusted
};

// The little-endian number of `width` bytes at `at`.
std::uint64_t Little(const std::string& bytes, std::size_t at, int width);
// Fills `bytes` from the image at `offset`; false when it cannot be read whole.
bool Read(TSK_IMG_INFO* image, std::int64_t offset, std::string& bytes);

// The table whose header is in the sector after the MBR, sectors of
// `sectorSize` bytes.
PartitionEntries ReadGptEntries(TSK_IMG_INFO* image, std::uint32_t sectorSize);

}  // namespace xthost
