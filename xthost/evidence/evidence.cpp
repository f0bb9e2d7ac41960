#include "xthost/evidence/evidence.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/gpt_entries.h"
#include "xthost/evidence/library_bounds.h"
#include "xthost/evidence/mbr_chain.h"
#include "xthost/evidence/padded_image.h"
#include "xthost/evidence/tsk_error.h"
#include "xthost/text.h"

namespace xthost {
namespace {

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CheckFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "cannot open " + path + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "cannot open " + path + ": it is a directory";
    if (info.st_size == 0 && S_ISREG(info.st_mode)) return path + " is empty";
    return {};
}

// A file given twice among the segments (by any name: the same device and
// inode) would be read twice as if it held two parts of the media.
std::string RepeatedSegment(const std::vector<std::string>& paths) {
    std::map<std::pair<dev_t, ino_t>, const std::string*> seen;
    for (const std::string& path : paths) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;
        auto [at, added] = seen.emplace(std::make_pair(info.st_dev, info.st_ino), &path);
        if (!added) return path + " is given twice as a segment (also as " + *at->second + ")";
    }
    return {};
}

// The files as they were opened, with their sizes.
std::vector<EvidenceFile> FilesOf(const std::vector<std::string>& paths) {
    std::vector<EvidenceFile> files;
    for (const std::string& path : paths) {
        struct stat info;
        std::optional<std::int64_t> size;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) size = static_cast<std::int64_t>(info.st_size);
        files.push_back({path, size});
    }
    return files;
}

// The line for a volume that its own numbers refuse.
std::string Refused(const std::string& path, const Volume& volume) {
    std::string partition = volume.Partition() > 0 ? "partition " + std::to_string(volume.Partition()) + ": " : "";
    return path + ": " + partition + volume.Refusal();
}

std::string Truncated(const std::string& path, const std::string& what, std::int64_t needed, std::int64_t held) {
    return path + " is truncated: " + what + " needs " + std::to_string(needed) + " bytes, the image holds " +
           std::to_string(held);
}

// The end (in bytes) of the farthest partition that an MBR partition table in
// the first sector lists, or 0 when there is none. TSK refuses a table whose
// partitions run past the image without saying why; this tells a truncated
// disk image from one that holds no table.
std::int64_t MbrPartitionsEnd(TSK_IMG_INFO* image) {
    std::uint8_t sector[512];
    if (tsk_img_read(image, 0, reinterpret_cast<char*>(sector), sizeof sector) != sizeof sector) {
        tsk_error_reset();
        return 0;
    }
    if (sector[510] != 0x55 || sector[511] != 0xAA) return 0;
    auto le32 = [&sector](int at) {
        return static_cast<std::int64_t>(sector[at]) | (static_cast<std::int64_t>(sector[at + 1]) << 8) |
               (static_cast<std::int64_t>(sector[at + 2]) << 16) | (static_cast<std::int64_t>(sector[at + 3]) << 24);
    };
    std::int64_t end = 0;
    for (int entry = 0; entry < 4; ++entry) {
        int at = 446 + 16 * entry;
        if (sector[at] != 0x00 && sector[at] != 0x80) return 0;  // not a partition table
        if (sector[at + 4] == 0) continue;
        end = std::max(end, (le32(at + 8) + le32(at + 12)) * 512);
    }
    return end;
}

// EnCase images start with "EVF", 09 0D 0A FF 00; anything else is read as
// raw (single or split). Naming the type spares TSK's detection, which tries
// and leaks VMDK and VHD handles on every image that is neither.
TSK_IMG_TYPE_ENUM ImageType(const std::string& path) {
    static const unsigned char kEwfSignature[8] = {'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
    unsigned char head[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return TSK_IMG_TYPE_RAW;
    std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, kEwfSignature, sizeof head) == 0 ? TSK_IMG_TYPE_EWF_EWF
                                                                                 : TSK_IMG_TYPE_RAW;
}

// Whether the sector after the MBR holds a GUID partition table's header.
bool HasGptHeader(TSK_IMG_INFO* image, unsigned sectorSize) {
    char signature[8];
    if (tsk_img_read(image, sectorSize, signature, sizeof signature) != sizeof signature) {
        tsk_error_reset();
        return false;
    }
    return std::memcmp(signature, "EFI PART", sizeof signature) == 0;
}

// What a raw image that stops short needs (0 when it does not): the size
// that its file system at the start, or else its MBR's partitions, give;
// `missing` names the range that is not there.
std::int64_t IncompleteImageNeeds(TSK_IMG_INFO* image, const std::string& fileName, std::uint32_t sectorSize,
                                  std::string& missing) {
    std::int64_t needed = 0;
    std::string what = "its file system";
    {
        Volume bare(image, fileName, 1, 0, 0, image->size, sectorSize);
        if (bare.OpenFileSystem() && bare.Refusal().empty()) needed = bare.FileSystemBytes();
    }
    tsk_error_reset();
    if (needed == 0) {
        needed = MbrPartitionsEnd(image);
        what = "its partition table";
    }
    if (needed <= image->size) return 0;
    missing = "the image is truncated: " + what + " needs " + std::to_string(needed) + " bytes, it holds " +
              std::to_string(image->size) + ": bytes " + std::to_string(image->size) + " to " +
              std::to_string(needed - 1) + " are missing and read as zeros (--allow-incomplete)";
    return needed;
}

struct PartitionTableCloser {
    void operator()(TSK_VS_INFO* table) const { tsk_vs_close(table); }
};
using PartitionTable = std::unique_ptr<TSK_VS_INFO, PartitionTableCloser>;

// Why a file system may not have been recognised: the E01 chunks read so
// far that failed their checksum (read as zeros).
std::string UnreadChunks(const std::vector<ByteRange>& damaged) {
    if (damaged.empty()) return {};
    std::string line = " (the chunk";
    line += damaged.size() > 1 ? "s of bytes " : " of bytes ";
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        if (index > 0) line += ", ";
        line += std::to_string(damaged[index].first) + " to " + std::to_string(damaged[index].last);
    }
    return line + (damaged.size() > 1 ? " fail their checksums" : " fails its checksum") +
           " and could not be read true)";
}

}  // namespace

std::unique_ptr<Evidence> Evidence::Open(const std::vector<std::string>& paths, std::string& error,
                                         bool allowIncomplete) {
    error.clear();
    if (paths.empty()) {
        error = "no evidence file given";
        return nullptr;
    }
    for (const std::string& path : paths) {
        error = CheckFile(path);
        if (!error.empty()) return nullptr;
    }
    error = RepeatedSegment(paths);
    if (!error.empty()) return nullptr;
    // FAT times are local times without a zone: the host reads them as UTC,
    // whatever the machine's zone, so that every run gives the same values.
    setenv("TZ", "UTC", 1);
    tzset();

    std::unique_ptr<Evidence> evidence(new Evidence());
    evidence->fileName_ = BaseName(paths.front());
    std::error_code ignored;
    evidence->path_ = std::filesystem::absolute(paths.front(), ignored).string();
    std::vector<const char*> names;
    for (const std::string& path : paths) names.push_back(path.c_str());
    TSK_IMG_TYPE_ENUM type = ImageType(paths.front());
    if (type == TSK_IMG_TYPE_EWF_EWF) {
        evidence->ewf_ = EwfImage::Open(paths, error, allowIncomplete);
        if (!evidence->ewf_) return nullptr;
        if (!evidence->ewf_->Missing().empty()) evidence->damage_.push_back(evidence->ewf_->Missing());
        evidence->image_ = evidence->ewf_->TakeImage();
        evidence->files_ = FilesOf(evidence->ewf_->Segments());
    } else {
        evidence->image_ = tsk_img_open_utf8(static_cast<int>(names.size()), names.data(), type, 0);
        if (evidence->image_ != nullptr) {
            std::vector<std::string> parts;
            for (int part = 0; evidence->image_->images != nullptr && part < evidence->image_->num_img; ++part) {
                if (evidence->image_->images[part] != nullptr) parts.push_back(evidence->image_->images[part]);
            }
            evidence->files_ = FilesOf(parts.empty() ? paths : parts);
            // A device read whole: its size as TSK found it.
            if (evidence->files_.size() == 1 && !evidence->files_.front().size)
                evidence->files_.front().size = evidence->image_->size;
        }
    }
    if (evidence->image_ == nullptr) {
        error = paths.front() + " is not a disk image that can be read (" + TakeTskError() + ")";
        return nullptr;
    }
    TSK_IMG_INFO* image = evidence->image_;
    const std::string& path = paths.front();
    if (image->size <= 0) {
        error = path + " gives no size that can be true: " + std::to_string(image->size) + " bytes";
        return nullptr;
    }
    CoverEvidenceOfSize(image->size);
    evidence->sectorSize_ = image->sector_size != 0 ? image->sector_size : 512;
    if (allowIncomplete && type == TSK_IMG_TYPE_RAW) {
        std::string missing;
        std::int64_t needed = IncompleteImageNeeds(image, evidence->fileName_, evidence->sectorSize_, missing);
        if (needed > image->size) {
            evidence->image_ = PadImage(image, needed);
            if (evidence->image_ == nullptr) {
                error = path + " cannot be read on past its end (" + TakeTskError() + ")";
                return nullptr;
            }
            image = evidence->image_;
            // TSK's allocations stay bounded by the bytes that are there.
            evidence->damage_.push_back(missing);
        }
    }

    // A file system at the very start: a volume image. Tried before a
    // partition table, since a FAT boot sector also ends in 55 AA.
    auto bare = std::make_unique<Volume>(image, evidence->fileName_, 1, 0, 0, image->size, evidence->sectorSize_);
    if (bare->OpenFileSystem()) {
        if (!bare->Refusal().empty()) {
            error = Refused(path, *bare);
            return nullptr;
        }
        std::int64_t needed = bare->FileSystemBytes();
        if (needed > image->size) {
            error = Truncated(path, "its file system", needed, image->size);
            return nullptr;
        }
        evidence->volumes_.push_back(std::move(bare));
    } else {
        // A disk with a GUID partition table is opened as one: TSK's
        // detection would also open the protective MBR's table, and leaks it
        // when it prefers the GUID table.
        const TSK_VS_TYPE_ENUM tableType =
            HasGptHeader(image, evidence->sectorSize_) ? TSK_VS_TYPE_GPT : TSK_VS_TYPE_DETECT;
        // A chain of extended boot records longer than any disk has is read
        // by the host, up to the bound, not by TSK to its end.
        const bool longChain = tableType != TSK_VS_TYPE_GPT &&
                               CountExtendedBootRecords(image, evidence->sectorSize_, kMostLogicalPartitions) >
                                   kMostLogicalPartitions;
        PartitionTable table(longChain ? nullptr : tsk_vs_open(image, 0, tableType));
        // The partitions in the table's blocks: TSK's allocated ones, or, when
        // TSK refuses a GUID table that is there, the entries that lie within
        // the disk.
        struct Span {
            std::uint64_t start;
            std::uint64_t length;
            int entry;  // 1-based in the table; 0: not known
        };
        std::vector<Span> spans;
        std::uint64_t blockSize = evidence->sectorSize_;
        if (!table && tableType == TSK_VS_TYPE_GPT) {
            const std::string refusal = "its GUID partition table is damaged (" + TakeTskError() + ")";
            PartitionEntries entries = ReadGptEntries(image, evidence->sectorSize_);
            for (const std::string& line : entries.leftOut) evidence->damage_.push_back(line + ", left out");
            if (entries.partitions.empty()) {
                // Nothing of it can be trusted: the protective MBR's partition.
                evidence->damage_.push_back(refusal + ": the disk is read by its protective MBR");
                table.reset(tsk_vs_open(image, 0, TSK_VS_TYPE_DOS));
            } else {
                evidence->damage_.push_back(refusal + ": " + std::to_string(entries.partitions.size()) +
                                            " partition(s) read from the entries that lie within the disk");
                for (const TablePartition& entry : entries.partitions)
                    spans.push_back({static_cast<std::uint64_t>(entry.firstSector),
                                     static_cast<std::uint64_t>(entry.sectorCount), entry.entry});
            }
        }
        if (longChain) {
            PartitionEntries entries = ReadMbrPartitions(image, evidence->sectorSize_, kMostLogicalPartitions);
            for (const std::string& line : entries.leftOut) evidence->damage_.push_back(line);
            for (const TablePartition& entry : entries.partitions)
                spans.push_back({static_cast<std::uint64_t>(entry.firstSector),
                                 static_cast<std::uint64_t>(entry.sectorCount), entry.entry});
        }
        if (table) {
            blockSize = table->block_size;
            for (TSK_PNUM_T index = 0; index < table->part_count; ++index) {
                const TSK_VS_PART_INFO* part = tsk_vs_part_get(table.get(), index);
                if (part != nullptr && (part->flags & TSK_VS_PART_FLAG_ALLOC) != 0)
                    spans.push_back({part->start, part->len, part->slot_num >= 0 ? part->slot_num + 1 : 0});
            }
        } else if (spans.empty()) {
            tsk_error_reset();
            std::int64_t end = MbrPartitionsEnd(image);
            error = end > image->size ? Truncated(path, "its partition table", end, image->size)
                                      : path + ": no file system or partition table recognised" +
                                            UnreadChunks(evidence->DamagedRanges());
            return nullptr;
        }
        table.reset();
        int partition = 0;
        for (const Span& part : spans) {
            ++partition;
            Checked offset = Checked(part.start) * blockSize;
            Checked length = Checked(part.length) * blockSize;
            Checked end = offset + length;
            std::string name = "partition " + std::to_string(partition);
            if (!end.Fits()) {
                error = path + ": " + name + "'s numbers do not fit: " + std::to_string(part.length) + " sectors from " +
                        std::to_string(part.start);
                return nullptr;
            }
            if (end.Value() > image->size) {
                // A GUID table's other partitions are still true; an MBR
                // partition past the end is a truncated image.
                if (tableType != TSK_VS_TYPE_GPT) {
                    error = Truncated(path, name, end.Value(), image->size);
                    return nullptr;
                }
                const std::string entry =
                    part.entry > 0 ? "GUID partition entry " + std::to_string(part.entry) : "a GUID partition";
                evidence->damage_.push_back(entry + ": sectors " + std::to_string(part.start) + " to " +
                                            std::to_string(part.start + part.length - 1) + " run past the disk's " +
                                            std::to_string(image->size / blockSize) + " sectors, left out");
                --partition;
                continue;
            }
            auto volume = std::make_unique<Volume>(image, evidence->fileName_,
                                                   static_cast<int>(evidence->volumes_.size()) + 1, partition,
                                                   offset.Value(), length.Value(), evidence->sectorSize_);
            volume->OpenFileSystem();
            if (!volume->Refusal().empty()) {
                error = Refused(path, *volume);
                return nullptr;
            }
            evidence->partitions_.push_back({offset.Value() / evidence->sectorSize_,
                                             length.Value() / evidence->sectorSize_,
                                             static_cast<int>(evidence->volumes_.size())});
            evidence->volumes_.push_back(std::move(volume));
        }
        if (evidence->volumes_.empty()) {
            error = path + ": the partition table lists no partitions";
            return nullptr;
        }
    }
    tsk_error_reset();
    for (const std::unique_ptr<Volume>& volume : evidence->volumes_) {
        volume->TakeSnapshot();
        if (!volume->Refusal().empty()) {
            error = Refused(path, *volume);
            return nullptr;
        }
        for (const std::string& line : volume->Warnings())
            evidence->damage_.push_back(ToUtf8(volume->Name(1)) + ": " + line);
    }
    return evidence;
}

Evidence::~Evidence() {
    volumes_.clear();  // their file systems first, then the image they read
    if (image_ != nullptr) tsk_img_close(image_);
}

std::uint32_t Evidence::Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const {
    if (buffer == nullptr || offset < 0 || offset >= Size() || count == 0) return 0;
    auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(count, Size() - offset));
    ssize_t got = tsk_img_read(image_, offset, reinterpret_cast<char*>(buffer), wanted);
    if (got < 0) {
        tsk_error_reset();
        return 0;
    }
    return static_cast<std::uint32_t>(got);
}

std::u16string Evidence::Name(std::uint32_t type) const {
    switch (type) {
        case 1: return ToUtf16(fileName_);
        case 2: {
            auto dot = fileName_.find_last_of('.');
            return ToUtf16(dot == std::string::npos || dot == 0 ? fileName_ : fileName_.substr(0, dot));
        }
        case 3: return u"Hard disk 1";
        default: return {};
    }
}

bool Evidence::DescribeSector(std::int64_t sector, std::u16string& description) const {
    description.clear();
    if (sector < 0 || sector >= Size() / sectorSize_) return false;
    if (!Partitioned()) {
        description = volumes_.front()->Name(3);
        return true;
    }
    for (std::size_t index = 0; index < partitions_.size(); ++index) {
        const PartitionEntry& entry = partitions_[index];
        if (sector >= entry.firstSector && sector < entry.firstSector + entry.sectorCount) {
            description = ToUtf16("Partition " + std::to_string(index + 1));
            return true;
        }
    }
    description = sector == 0 ? u"Partition table" : u"unpartitioned space";
    return true;
}

}  // namespace xthost
