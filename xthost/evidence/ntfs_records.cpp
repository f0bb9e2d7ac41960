/*
 * Locates MFT records by arithmetic on the MFT's data runs and reads them straight from the
 * volume. Of takes the record size from the boot sector and the runs from TSK, and the other
 * methods work from these two. RecordOffset turns a record number into a volume offset,
 * RecordBytes reads there and undoes the update sequence, and FindAttribute walks the result for
 * the lookups of content and name. StateOf reads the record itself, because it must tell zeros
 * from damage, which RecordBytes reports alike.
 */
#include "xthost/evidence/ntfs_records.h"

#include <algorithm>
#include <cstring>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/volume.h"

namespace xthost {
namespace {

constexpr std::uint64_t kMftRecord = 0;
constexpr std::uint32_t kEndOfAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kUpdateSequenceStride = 512;
constexpr std::uint32_t kAttributeHeader = 24;  // a resident attribute's header
// NTFS's records have 1 KiB, 4 KiB on some volumes; larger is damage.
constexpr std::uint32_t kLargestRecord = 64 * 1024;

std::uint16_t Le16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

std::uint32_t Le32(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Puts back the bytes that the update sequence mark replaced at the end of
// each 512-byte stride; false when the record is not a whole, intact one.
bool RestoreUpdateSequence(std::vector<std::uint8_t>& record) {
    // Callers read header fields, up to the base record number at 0x20, without a size check of
    // their own and rely on this minimum.
    if (record.size() < 48 || std::memcmp(record.data(), "FILE", 4) != 0) return false;
    std::size_t arrayOffset = Le16(&record[4]);
    std::size_t count = Le16(&record[6]);
    // The array holds the mark and then one saved pair per stride, so a 1024-byte record needs a
    // count of 3. The exact match also keeps every stride end in the loop below inside the record.
    if (count == 0 || count - 1 != record.size() / kUpdateSequenceStride ||
        arrayOffset + 2 * count > record.size()) {
        return false;
    }
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t end = i * kUpdateSequenceStride - 2;
        // A stride end that differs from the mark was not written together with the rest, as after
        // a torn write. Earlier strides are already restored by then, so the bytes are of no use
        // to the caller after false.
        if (std::memcmp(&record[end], &record[arrayOffset], 2) != 0) return false;
        std::memcpy(&record[end], &record[arrayOffset + 2 * i], 2);
    }
    return true;
}

}  // namespace

std::optional<NtfsRecords> NtfsRecords::Of(Volume& volume, TSK_FS_INFO* fs) {
    std::uint8_t boot[512] = {};
    if (volume.Read(0, boot, sizeof boot) != sizeof boot || std::memcmp(boot + 3, "NTFS    ", 8) != 0) {
        return std::nullopt;
    }
    // Positive: clusters per record; negative: 2^-n bytes.
    auto clustersPerRecord = static_cast<std::int8_t>(boot[64]);
    // A byte of 0xF6 is -10 and gives 1 << 10 = 1024 bytes; a count of 1 with 4096-byte clusters
    // gives 4096. A count of 0 becomes 1 byte, which the range check below rejects.
    Checked recordSize = clustersPerRecord > 0 ? Checked(clustersPerRecord) * fs->block_size
                                               : (clustersPerRecord > -31 ? Checked(1LL << -clustersPerRecord) : 0);
    if (!recordSize.Fits() || recordSize.Value() < 512 || recordSize.Value() > kLargestRecord ||
        recordSize.Value() % kUpdateSequenceStride != 0) {
        return std::nullopt;
    }

    TSK_FS_FILE* mft = tsk_fs_file_open_meta(fs, nullptr, kMftRecord);
    const TSK_FS_ATTR* data = mft != nullptr ? tsk_fs_file_attr_get(mft) : nullptr;
    std::vector<SectorRun> runs;
    if (data != nullptr && (data->flags & TSK_FS_ATTR_NONRES) != 0) {
        for (const TSK_FS_ATTR_RUN* run = data->nrd.run; run != nullptr; run = run->next) {
            Checked first = Checked(run->addr) * fs->block_size;
            Checked bytes = Checked(run->len) * fs->block_size;
            // A run whose end does not fit ends the list, but the runs before it are kept; records
            // beyond them get no offset.
            if (!(first + bytes).Fits()) break;
            bool sparse = (run->flags & (TSK_FS_ATTR_RUN_FLAG_SPARSE | TSK_FS_ATTR_RUN_FLAG_FILLER)) != 0;
            // A sparse run stays in the list with -1 as its start, because its length still moves
            // the place of the runs after it.
            runs.push_back({sparse ? -1 : first.Value() / volume.SectorSize(), bytes.Value() / volume.SectorSize()});
        }
    }
    // The attribute and its runs belong to the open file, so it is closed only once they are
    // copied.
    if (mft != nullptr) tsk_fs_file_close(mft);
    tsk_error_reset();
    if (runs.empty()) return std::nullopt;
    return NtfsRecords(volume, static_cast<std::uint32_t>(recordSize.Value()), std::move(runs));
}

// Walks the runs, with runStart as the offset in the MFT where the current one begins. Take
// 1024-byte records and runs of 8 and 16 sectors of 512 bytes at sectors 100 and 500: record 5
// starts at 5120, past the first run's 4096 bytes, and so lies at 500 * 512 + 1024 = 257024.
std::int64_t NtfsRecords::RecordOffset(std::uint64_t record) const {
    Checked wanted = Checked(record) * recordSize_;
    if (!wanted.Fits()) return -1;
    std::int64_t runStart = 0;
    std::int64_t sectorSize = volume_->SectorSize();
    for (const SectorRun& run : runs_) {
        std::int64_t runBytes = run.sectorCount * sectorSize;
        if (wanted.Value() < runStart + runBytes) {
            // A record lies in one run: runs are whole clusters of whole records.
            if (run.firstSector < 0 || wanted.Value() + recordSize_ > runStart + runBytes) return -1;
            return run.firstSector * sectorSize + (wanted.Value() - runStart);
        }
        runStart += runBytes;
    }
    return -1;
}

std::optional<NtfsRecords::Attribute> NtfsRecords::FindAttribute(std::uint64_t record, std::uint32_t type,
                                                                 std::uint16_t id) const {
    std::int64_t offset = RecordOffset(record);
    std::optional<std::vector<std::uint8_t>> read = RecordBytes(record);
    if (offset < 0 || !read) return std::nullopt;
    const std::vector<std::uint8_t>& bytes = *read;
    std::size_t at = Le16(&bytes[20]);
    while (at + kAttributeHeader <= bytes.size()) {
        std::uint32_t attributeType = Le32(&bytes[at]);
        std::uint32_t length = Le32(&bytes[at + 4]);
        // The minimum of 24 bytes lets callers read the resident header fields without a check,
        // and makes each step move forward. A length that breaks the bounds ends the search, so
        // attributes behind it are not found.
        if (attributeType == kEndOfAttributes || length < kAttributeHeader || length > bytes.size() - at) break;
        if (attributeType == type && Le16(&bytes[at + 14]) == id) {
            // The offset is that of the attribute's header in the volume, while the bytes are a
            // restored copy and can differ from the volume at stride ends.
            return Attribute{offset + static_cast<std::int64_t>(at),
                             std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length))};
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> NtfsRecords::RecordBytes(std::uint64_t record) const {
    std::int64_t offset = RecordOffset(record);
    if (offset < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(recordSize_);
    if (volume_->Read(offset, bytes.data(), recordSize_) != recordSize_ || !RestoreUpdateSequence(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::uint64_t NtfsRecords::RecordCount() const {
    Checked bytes = 0;
    for (const SectorRun& run : runs_) bytes = bytes + Checked(run.sectorCount) * volume_->SectorSize();
    // Sparse runs are counted too, so a record number below this count can still have no offset. A
    // total that does not fit gives 0.
    return bytes.Fits() ? static_cast<std::uint64_t>(bytes.Value()) / recordSize_ : 0;
}

NtfsRecords::RecordState NtfsRecords::StateOf(std::uint64_t record) const {
    constexpr std::uint16_t kInUseFlag = 0x0001;
    constexpr std::size_t kFlagsOffset = 0x16;
    constexpr std::size_t kBaseRecordOffset = 0x20;
    std::int64_t offset = RecordOffset(record);
    if (offset < 0) return RecordState::kDamaged;
    std::vector<std::uint8_t> raw(recordSize_);
    if (volume_->Read(offset, raw.data(), recordSize_) != recordSize_) return RecordState::kDamaged;
    // Zeros are looked for before the restore, which would refuse them for want of the FILE
    // signature and make an unused record look damaged.
    if (std::all_of(raw.begin(), raw.end(), [](std::uint8_t byte) { return byte == 0; })) return RecordState::kFree;
    if (!RestoreUpdateSequence(raw)) return RecordState::kDamaged;
    // The base record's number: its low six bytes (the last two are its
    // sequence number).
    std::uint64_t base = 0;
    for (std::size_t i = 0; i < 6; ++i) base |= std::uint64_t{raw[kBaseRecordOffset + i]} << (8 * i);
    // This comes before the in-use flag, so an extension is reported as one whatever its own flag
    // says.
    if (base != 0) return RecordState::kExtension;
    return (Le16(&raw[kFlagsOffset]) & kInUseFlag) != 0 ? RecordState::kInUse : RecordState::kNotInUse;
}

std::int64_t NtfsRecords::ResidentContentOffset(std::uint64_t record, std::uint32_t type, std::uint16_t id) const {
    std::optional<Attribute> found = FindAttribute(record, type, id);
    if (!found) return -1;
    const std::vector<std::uint8_t>& bytes = found->bytes;
    bool resident = bytes[8] == 0;
    std::uint32_t contentLength = Le32(&bytes[16]);
    std::uint16_t contentOffset = Le16(&bytes[20]);
    // The offset is checked first so that the subtraction cannot wrap. In a 32-byte attribute with
    // content at 24, a length of 8 fits and 9 does not. Nonresident attributes keep other fields
    // in these bytes, so the values count only for a resident one.
    if (!resident || contentOffset > bytes.size() || contentLength > bytes.size() - contentOffset) return -1;
    return found->offset + contentOffset;
}

std::optional<std::u16string> NtfsRecords::AttributeName(std::uint64_t record, std::uint32_t type,
                                                         std::uint16_t id) const {
    std::optional<Attribute> found = FindAttribute(record, type, id);
    if (!found) return std::nullopt;
    const std::vector<std::uint8_t>& bytes = found->bytes;
    // The length is in UTF-16 units and the offset counts from the attribute's start. A length of
    // 0 gives an empty name, not nothing, as long as the offset lies within the attribute.
    std::size_t characters = bytes[9];
    std::size_t nameOffset = Le16(&bytes[10]);
    // A name may end exactly where its attribute ends (an empty resident
    // stream with a four-character name does).
    if (nameOffset > bytes.size() || 2 * characters > bytes.size() - nameOffset) return std::nullopt;
    std::u16string name(characters, u'\0');
    for (std::size_t i = 0; i < characters; ++i) name[i] = static_cast<char16_t>(Le16(&bytes[nameOffset + 2 * i]));
    return name;
}

}  // namespace xthost
