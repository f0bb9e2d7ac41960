/*
 * Drives the host's XWF_* calls over opened evidence the way a script could, with in-range and
 * out-of-range arguments alike. Nothing is compared with expected values: results are dropped,
 * except the handles, counts, sizes and zero-length reads that steer the walk. The evidence as a
 * whole is asked first, then each volume, then each item of that volume by id. The item calls take
 * a bare id, so they depend on the snapshot selected just before them.
 */
#include "tests/xthost/evidence_walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "xthost/evidence/item_data.h"
#include "xthost/functions/host.h"
#include "xthost/functions/xwf_functions.h"

namespace xthost_test {
namespace {

// XWF_GetVolumeName and XWF_GetSectorContents are passed no buffer length, so this must cover the
// longest text the host writes.
constexpr std::uint32_t kNameUnits = 256;
constexpr std::uint32_t kReadChunk = 1 << 16;

// Properties 0 to 16 of a volume or item handle, and the sizes.
void AskProperties(void* handle) {
    for (std::uint32_t property = 0; property <= 16; ++property) XWF_GetProp(handle, property, nullptr);
    for (std::uintptr_t option = 0; option <= 2; ++option) XWF_GetSize(handle, reinterpret_cast<void*>(option));
}

void AskVolume(void* handle) {
    char16_t name[kNameUnits];
    for (std::uint32_t type = 0; type <= 4; ++type) XWF_GetVolumeName(handle, name, type);
    std::int32_t fileSystem = 0;
    std::uint32_t bytesPerSector = 0, sectorsPerCluster = 0;
    std::int64_t clusters = 0, firstClusterSector = 0;
    XWF_GetVolumeInformation(handle, &fileSystem, &bytesPerSector, &sectorsPerCluster, &clusters, &firstClusterSector);
    AskProperties(handle);
}

// Sectors from 0 to past the end, every one of a small volume, spread
// over a large one; and reads at its edges.
void DescribeSectors(void* handle, std::int64_t bytes, std::uint32_t sectorSize, std::int64_t queries) {
    std::int64_t sectors = bytes / std::max<std::uint32_t>(sectorSize, 1);
    // Spreads the queries evenly: 32768 sectors with 4096 queries give a step of 8, hence 4097
    // calls including the one at `sectors`, just past the end. The lower bounds of 1 prevent a
    // division by zero and a loop that never advances.
    std::int64_t step = std::max<std::int64_t>(1, sectors / std::max<std::int64_t>(queries, 1));
    char16_t description[kNameUnits];
    std::int32_t owner = 0;
    for (std::int64_t sector = 0; sector <= sectors; sector += step) {
        XWF_GetSectorContents(handle, sector, description, &owner);
    }
    for (std::int64_t sector : {std::int64_t{-1}, sectors - 1, sectors, INT64_MAX}) {
        XWF_GetSectorContents(handle, sector, description, &owner);
    }
    std::vector<std::uint8_t> buffer(kReadChunk);
    // The third offset leaves half a chunk before the end, so that read straddles it; in a volume
    // under 32768 bytes it turns negative.
    for (std::int64_t offset : {std::int64_t{0}, bytes - 1, bytes - kReadChunk / 2, bytes, INT64_MAX, std::int64_t{-1}}) {
        XWF_Read(handle, offset, buffer.data(), kReadChunk);
    }
}

void AskItem(xthost::Volume& volume, std::int32_t id, std::int64_t itemBytes) {
    XWF_GetItemName(id);
    XWF_GetItemSize(id);
    XWF_GetItemParent(id);
    std::int64_t record = 0, firstSector = 0;
    XWF_GetItemOfs(id, &record, &firstSector);
    std::int32_t found = 0;
    for (std::int32_t type : {1, 2, 3, 4, 5, 6, 11, 32, 33, 34, 35, 36, 37}) XWF_GetItemInformation(id, type, &found);
    XWF_GetFileCount(id);
    char16_t tables[kNameUnits];
    XWF_GetReportTableAssocs(id, tables, kNameUnits);

    void* handle = xthost::Host::Instance().Handles().OpenItem(xthost::ItemData::Open(volume, id));
    if (handle == nullptr) return;
    AskProperties(handle);
    std::vector<std::uint8_t> buffer(kReadChunk);
    std::int64_t size = XWF_GetSize(handle, reinterpret_cast<void*>(1));
    // The limit is tested per chunk, so the last read may pass it: an `itemBytes` of 100000 still
    // reads at 0 and 65536.
    for (std::int64_t offset = 0; offset < std::min(size, itemBytes); offset += kReadChunk) {
        if (XWF_Read(handle, offset, buffer.data(), kReadChunk) == 0) break;
    }
    XWF_Read(handle, size, buffer.data(), kReadChunk);
    xthost::Host::Instance().Handles().Close(handle);
    // Digests read all the data: only for items of a size the walk reads.
    if (size <= itemBytes) {
        std::uint8_t digest[64] = {1};
        XWF_GetHashValue(id, digest);
    }
}

}  // namespace

void WalkEvidence(xthost::Evidence& evidence, std::int64_t sectorQueries, std::int64_t itemBytes) {
    xthost::Host& host = xthost::Host::Instance();
    host.Attach(&evidence);
    void* evidenceHandle = host.EvidenceHandle();
    AskVolume(evidenceHandle);
    DescribeSectors(evidenceHandle, evidence.Size(), evidence.SectorSize(), sectorQueries);
    for (const auto& owned : evidence.Volumes()) {
        xthost::Volume& volume = *owned;
        void* handle = host.VolumeHandle(&volume);
        // Must precede the item calls, which name no volume.
        XWF_SelectVolumeSnapshot(handle);
        AskVolume(handle);
        DescribeSectors(handle, volume.Length(), volume.SectorSize(), sectorQueries);
        std::int32_t count = static_cast<std::int32_t>(XWF_GetItemCount(handle));
        for (std::int32_t id = 0; id < count; ++id) AskItem(volume, id, itemBytes);
    }
    // The host is a shared instance and the evidence belongs to the caller, so the pointer is not
    // left behind.
    host.Attach(nullptr);
}

}  // namespace xthost_test
