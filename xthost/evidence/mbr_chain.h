// An MBR's chain of extended boot records, bounded. TSK follows the chain to
// its end and the host makes a volume of every logical partition on it: a
// damaged or hostile disk of a few kilobytes can chain thousands. A chain
// longer than the bound is read by the host itself, up to the bound, and
// what was cut is said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tsk/libtsk.h>

#include "xthost/evidence/gpt_entries.h"

namespace xthost {

// Logical partitions beyond this many are left out. Linux names at most 256
// partitions of a disk (minor numbers), and no partitioning tool makes more.
inline constexpr std::size_t kMostLogicalPartitions = 256;

// The number of extended boot records chained from the MBR in the first
// sector, counted up to `bound` + 1 (a chain that loops ends where it does).
std::size_t CountExtendedBootRecords(TSK_IMG_INFO* image, std::uint32_t sectorSize, std::size_t bound);

// The MBR's primary partitions and the first `bound` logical ones, ordered by
// their first sector, and one line for what was left out.
PartitionEntries ReadMbrPartitions(TSK_IMG_INFO* image, std::uint32_t sectorSize, std::size_t bound);

}  // namespace xthost
