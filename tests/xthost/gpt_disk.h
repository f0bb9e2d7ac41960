// Disk images with a GUID partition table, made for a test: a protective
// MBR, the header with its checksums, and the partition entries as given,
// damaged ones included, with optional volume bytes at a partition's start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xthost_test {

struct GptPartition {
    std::uint64_t firstSector;
    std::uint64_t lastSector;  // inclusive, as the table stores it
    std::string content;       // written from firstSector on (may be empty)
};

// A disk of `sectors` sectors of 512 bytes, whose table lists `partitions`
// (entries of 128 bytes unless `entrySize` says otherwise; every entry gets a
// basic-data type). The header's numbers are given as written, so a test can
// damage any of them.
std::string GptDisk(std::uint64_t sectors, const std::vector<GptPartition>& partitions,
                    std::uint32_t entrySize = 128);

}  // namespace xthost_test
