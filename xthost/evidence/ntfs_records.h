// Where an NTFS volume keeps its file records: the byte offset of MFT record
// n in the volume (the MFT may lie in several runs), and of the content of
// a resident attribute inside its record, so that hits in resident data and
// record offsets point at the bytes themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tsk/libtsk.h>

#include "xthost/evidence/item.h"

namespace xthost {

class Volume;

class NtfsRecords {
public:
    // What a record of the MFT holds, from its header alone.
    enum class RecordState {
        kFree,       // never used: zeros
        kInUse,      // a file or folder
        kNotInUse,   // a deleted one's record, still whole
        kExtension,  // holds attributes of another record (its base)
        kDamaged,    // not a whole record: no signature, a broken update sequence, unreadable
    };

    // Nothing when the volume's boot sector is not NTFS's or TSK gives no
    // data runs for the MFT.
    static std::optional<NtfsRecords> Of(Volume& volume, TSK_FS_INFO* fs);

    // The record's byte offset in the volume; -1 when the MFT does not reach it.
    std::int64_t RecordOffset(std::uint64_t record) const;
    // The byte offset in the volume of the content of the resident attribute
    // with this type and ID in the record; -1 when the record has none.
    // The last two bytes of each sector of a record are its update sequence
    // mark: content that spans them reads there as the mark.
    std::int64_t ResidentContentOffset(std::uint64_t record, std::uint32_t type, std::uint16_t id) const;
    // The name of the attribute with this type and ID in the record, as the
    // record holds it (empty for an unnamed one); nothing when the record has
    // no such attribute or its name does not lie inside it.
    std::optional<std::u16string> AttributeName(std::uint64_t record, std::uint32_t type, std::uint16_t id) const;
    // The number of records the MFT's data holds.
    std::uint64_t RecordCount() const;
    RecordState StateOf(std::uint64_t record) const;

private:
    struct Attribute {
        std::int64_t offset;              // in the volume
        std::vector<std::uint8_t> bytes;  // header and all, update sequence restored
    };
    std::optional<Attribute> FindAttribute(std::uint64_t record, std::uint32_t type, std::uint16_t id) const;
    // The record's bytes with its update sequence restored; nothing when it
    // cannot be read or is not a whole, intact record.
    std::optional<std::vector<std::uint8_t>> RecordBytes(std::uint64_t record) const;

    NtfsRecords(Volume& volume, std::uint32_t recordSize, std::vector<SectorRun> runs)
        : volume_(&volume), recordSize_(recordSize), runs_(std::move(runs)) {}

    Volume* volume_;
    std::uint32_t recordSize_;
    std::vector<SectorRun> runs_;  // the MFT's data, in the volume's sectors
};

}  // namespace xthost
