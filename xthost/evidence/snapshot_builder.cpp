// Volume::TakeSnapshot: walks the file system with TSK, allocated and
// deleted entries alike, and turns each into an item.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/exfat_entries.h"
#include "xthost/evidence/file_time.h"
#include "xthost/evidence/library_bounds.h"
#include "xthost/evidence/ntfs_records.h"
#include "xthost/evidence/tsk_error.h"
#include "xthost/evidence/volume.h"
#include "xthost/text.h"

namespace xthost {
namespace {

constexpr const char* kOrphanFolder = "$OrphanFiles";
constexpr char16_t kOrphanFolderName[] = u"Path unknown";
constexpr char16_t kRootName[] = u"(Root directory)";
constexpr std::uint32_t kFatVolumeLabel = 0x08;
constexpr std::uint32_t kFatDirectory = 0x10;
// NTFS's records below this one are the file system's own or reserved; TSK
// lists the reserved ones (16 to 23), which have no name, as orphans.
constexpr TSK_INUM_T kNtfsFirstUserRecord = 24;
constexpr TSK_INUM_T kNtfsFirstReservedRecord = 16;
// Unreadable records each get a warning line up to this many.
constexpr std::int32_t kUnreadableRecordsListed = 5;

// Unix file type bits for the attributes of file systems with permissions.
std::uint32_t UnixTypeBits(TSK_FS_META_TYPE_ENUM type) {
    switch (type) {
        case TSK_FS_META_TYPE_DIR: return 0040000;
        case TSK_FS_META_TYPE_LNK: return 0120000;
        case TSK_FS_META_TYPE_FIFO: return 0010000;
        case TSK_FS_META_TYPE_CHR: return 0020000;
        case TSK_FS_META_TYPE_BLK: return 0060000;
        case TSK_FS_META_TYPE_SOCK: return 0140000;
        default: return 0100000;
    }
}

class SnapshotBuilder {
public:
    SnapshotBuilder(Volume& volume, TSK_FS_INFO* fs) : volume_(volume), fs_(fs), snapshot_(volume.Snapshot()) {}

    void Build() {
        if (fs_->ftype == TSK_FS_TYPE_EXFAT) exfat_ = ExfatEntries::Of(volume_);
        if (fs_->ftype == TSK_FS_TYPE_NTFS) ntfs_ = NtfsRecords::Of(volume_, fs_);
        AddRoot();
        std::vector<std::string> refused;
        FolderRefusals saying(refused);
        uint8_t failed = tsk_fs_dir_walk(fs_, fs_->root_inum,
                                         static_cast<TSK_FS_DIR_WALK_FLAG_ENUM>(TSK_FS_DIR_WALK_FLAG_ALLOC |
                                                                                TSK_FS_DIR_WALK_FLAG_UNALLOC |
                                                                                TSK_FS_DIR_WALK_FLAG_RECURSE),
                                         &SnapshotBuilder::Visit, this);
        // TSK stops the whole walk where a folder it must read is damaged
        // (the root's record, say): what it gave so far is kept, and said.
        std::string walkFailure;
        if (failed != 0 && volume_.Refusal().empty()) walkFailure = TakeTskError();
        const std::int32_t walked = snapshot_.Count();
        // NTFS keeps every file in its MFT: what the walk did not reach is
        // read there, record by record.
        std::int32_t recovered = 0;
        const bool damaged = failed != 0 || !refused.empty() || unreadableRecords_ > 0;
        if (ntfs_ && volume_.Refusal().empty() && damaged) recovered = RecoverNtfsRecords();
        // Ext keeps every file's inode in its tables: those the walk did
        // not reach are read inode by inode.
        const bool ext = TSK_FS_TYPE_ISEXT(fs_->ftype);
        if (ext && volume_.Refusal().empty() && damaged) recovered = RecoverExtInodes();
        if (failed != 0 && volume_.Refusal().empty()) {
            std::string line = "its folders could not all be read (" + walkFailure + "), " + std::to_string(walked) +
                               " item(s) were read before TSK stopped";
            if (ntfs_) line += ", " + std::to_string(recovered) + " more record by record from the MFT";
            if (ext) line += ", " + std::to_string(recovered) + " more inode by inode";
            volume_.Warn(std::move(line));
        }
        for (std::string& line : refused) volume_.Warn(std::move(line));
        if (unreadableRecords_ > kUnreadableRecordsListed) {
            volume_.Warn("and " + std::to_string(unreadableRecords_ - kUnreadableRecordsListed) +
                         " more MFT record(s) could not be read (" + std::to_string(unreadableRecords_) + " in all)");
        }
        tsk_error_reset();
    }

private:
    static TSK_WALK_RET_ENUM Visit(TSK_FS_FILE* file, const char* path, void* self) {
        auto* builder = static_cast<SnapshotBuilder*>(self);
        builder->Add(file, path != nullptr ? path : "");
        return builder->volume_.Refusal().empty() ? TSK_WALK_CONT : TSK_WALK_STOP;
    }

    void AddRoot() {
        Item root;
        root.name = kRootName;
        root.flags = item_flag::kDirectory;
        TSK_FS_FILE* file = tsk_fs_file_open_meta(fs_, nullptr, fs_->root_inum);
        if (file != nullptr) {
            Describe(file, root);
            tsk_fs_file_close(file);
        }
        tsk_error_reset();
        root.name = kRootName;
        root.parent = -1;
        // FAT's root folder has no directory entry; NTFS's has its record.
        if (!ntfs_) root.recordOffset = -1;
        root.fileSystemId = fs_->root_inum;
        root.hasFileSystemId = true;
        directories_[""] = snapshot_.Add(std::move(root));
    }

    void Add(TSK_FS_FILE* file, const std::string& path) {
        const TSK_FS_NAME* name = file->name;
        if (name == nullptr || name->name == nullptr || TSK_FS_ISDOT(name->name)) return;
        const TSK_FS_META* meta = file->meta;
        if (meta != nullptr && meta->type == TSK_FS_META_TYPE_VIRT_DIR && path.empty() &&
            std::strcmp(name->name, kOrphanFolder) == 0) {
            // Created when its first entry arrives: most volumes have none.
            orphanFolderPath_ = std::string(kOrphanFolder) + "/";
            return;
        }
        // TSK's own views of file-system areas ($MBR, $FAT1, volume labels).
        if (meta != nullptr && meta->type == TSK_FS_META_TYPE_VIRT) return;
        if (meta == nullptr && name->type == TSK_FS_NAME_TYPE_VIRT) return;
        // Neither is exFAT's volume label, which TSK gives as a file.
        if (exfat_ && exfat_->IsVolumeLabel(name->meta_addr)) return;
        if (IsNtfsReservedOrphan(name->meta_addr, path)) return;

        Item item;
        item.name = ToUtf16(name->name);
        item.parent = ParentOf(path);
        item.fileSystemId = name->meta_addr;
        item.hasFileSystemId = true;
        bool isDirectory = name->type == TSK_FS_NAME_TYPE_DIR || (meta != nullptr && TSK_FS_IS_DIR_META(meta->type));
        if (isDirectory) item.flags |= item_flag::kDirectory;
        bool deleted = (name->flags & TSK_FS_NAME_FLAG_UNALLOC) != 0;
        Describe(file, item);
        // A FAT volume label is an entry of the root directory, not an item.
        if (volume_.Fat() && (item.attributes & kFatVolumeLabel) != 0) return;
        if (deleted) item.deletion = DeletionStatus(meta, item);
        item.fileSystemMetadata = !isDirectory && IsFileSystemMetadata(name->meta_addr, path);
        std::int32_t id = snapshot_.Add(std::move(item));
        if (isDirectory) directories_[path + name->name + "/"] = id;
        if (ntfs_) AddNamedStreams(file, id);
        // A folder's entry whose record TSK could not read: the item has a
        // name and nothing else.
        if (ntfs_ && !deleted && (meta == nullptr || !HasStandardInformation(file)))
            NoteUnreadableRecord(name->meta_addr, "/" + path + name->name);
    }

    // Every whole base record has $STANDARD_INFORMATION; TSK opens a record
    // whose attributes it cannot find as one with none.
    static bool HasStandardInformation(TSK_FS_FILE* file) {
        const bool has = tsk_fs_file_attr_get_type(file, TSK_FS_ATTR_TYPE_NTFS_SI, 0, 0) != nullptr;
        tsk_error_reset();
        return has;
    }

    // One warning line per unreadable record, for the first few; the rest
    // are counted.
    void NoteUnreadableRecord(TSK_INUM_T record, const std::string& what) {
        ++unreadableRecords_;
        std::string error = TakeTskError();
        if (unreadableRecords_ > kUnreadableRecordsListed) return;
        volume_.Warn("MFT record " + std::to_string(record) + (what.empty() ? "" : " (" + what + ")") +
                     " could not be read (" + (error.empty() ? "no attributes found" : error) + ")");
    }

    // The metadata addresses the snapshot holds, and the items of its
    // folders by address (a folder's named streams are no folders).
    struct Known {
        std::unordered_set<TSK_INUM_T> seen;
        std::unordered_map<TSK_INUM_T, std::int32_t> folders;
    };
    Known KnownAddresses() const {
        Known known;
        for (std::int32_t id = 0; id < snapshot_.Count(); ++id) {
            const Item& item = *snapshot_.Find(id);
            if (!item.hasFileSystemId) continue;
            known.seen.insert(item.fileSystemId);
            if (item.IsDirectory() && item.streamId < 0) known.folders.emplace(item.fileSystemId, id);
        }
        return known;
    }

    // The records of the MFT that the walk did not reach, each that TSK can
    // open as an item, placed by the parent reference of its file name: in
    // its folder when that is known, else under the folder for lost paths.
    // Returns the number of items added.
    std::int32_t RecoverNtfsRecords() {
        auto [seen, folders] = KnownAddresses();
        const std::int32_t before = snapshot_.Count();
        std::vector<std::pair<std::int32_t, TSK_INUM_T>> parents;  // item, its parent's record
        // TSK's last address is its virtual folder of orphans.
        const std::uint64_t count = std::min<std::uint64_t>(ntfs_->RecordCount(), TSK_FS_ORPHANDIR_INUM(fs_));
        for (TSK_INUM_T record = 0; record < count; ++record) {
            if (seen.count(record) != 0 || (record >= kNtfsFirstReservedRecord && record < kNtfsFirstUserRecord))
                continue;
            const NtfsRecords::RecordState state = ntfs_->StateOf(record);
            if (state == NtfsRecords::RecordState::kFree || state == NtfsRecords::RecordState::kExtension) continue;
            TSK_FS_FILE* file = tsk_fs_file_open_meta(fs_, nullptr, record);
            if (file == nullptr || file->meta == nullptr || !HasStandardInformation(file)) {
                if (file != nullptr) tsk_fs_file_close(file);
                // A deleted record that is no longer whole is no file to lose.
                if (state != NtfsRecords::RecordState::kNotInUse) NoteUnreadableRecord(record, "");
                tsk_error_reset();
                continue;
            }
            const TSK_FS_META_NAME_LIST* name = LongestName(file->meta->name2);
            if (name != nullptr) {
                Item item;
                item.name = ToUtf16(name->name);
                item.fileSystemId = record;
                item.hasFileSystemId = true;
                const bool isDirectory = TSK_FS_IS_DIR_META(file->meta->type);
                if (isDirectory) item.flags |= item_flag::kDirectory;
                Describe(file, item);
                if ((file->meta->flags & TSK_FS_META_FLAG_ALLOC) == 0)
                    item.deletion = DeletionStatus(file->meta, item);
                item.fileSystemMetadata = !isDirectory && record < kNtfsFirstUserRecord;
                const std::int32_t id = snapshot_.Add(std::move(item));
                if (isDirectory) folders.emplace(record, id);
                parents.emplace_back(id, name->par_inode);
                AddNamedStreams(file, id);
            }
            tsk_fs_file_close(file);
            tsk_error_reset();
        }
        // Counted before the folder for lost paths may be made.
        const std::int32_t added = snapshot_.Count() - before;
        PlaceRecovered(parents, folders);
        return added;
    }

    // The allocated inodes that the walk did not reach. Ext's inodes hold
    // no names: an item is named by the entry of a folder found this way
    // that lists it, else "Inode N", and goes under that folder (a folder
    // without one under the folder its ".." names), else under the folder
    // for lost paths. Returns the number of items added.
    std::int32_t RecoverExtInodes() {
        constexpr TSK_INUM_T kFirstFileInode = 11;  // below: the file system's own
        auto [seen, folders] = KnownAddresses();
        std::vector<TSK_INUM_T> lost;
        // TSK's last address is its virtual folder of orphans.
        for (TSK_INUM_T inode = kFirstFileInode; inode < TSK_FS_ORPHANDIR_INUM(fs_); ++inode) {
            if (seen.count(inode) != 0) continue;
            TSK_FS_FILE* file = tsk_fs_file_open_meta(fs_, nullptr, inode);
            const bool allocated = file != nullptr && file->meta != nullptr &&
                                   (file->meta->flags & TSK_FS_META_FLAG_ALLOC) != 0 && file->meta->nlink > 0;
            if (file != nullptr) tsk_fs_file_close(file);
            tsk_error_reset();
            if (allocated) lost.push_back(inode);
        }
        // Each lost folder's entries name what it holds, and its ".." the
        // folder it is in.
        std::unordered_map<TSK_INUM_T, std::pair<std::string, TSK_INUM_T>> names;  // inode: name, folder
        std::unordered_map<TSK_INUM_T, TSK_INUM_T> folderParents;
        for (const TSK_INUM_T inode : lost) {
            TSK_FS_DIR* folder = tsk_fs_dir_open_meta(fs_, inode);
            if (folder == nullptr) {
                tsk_error_reset();
                continue;
            }
            for (std::size_t i = 0; i < tsk_fs_dir_getsize(folder); ++i) {
                const TSK_FS_NAME* name = tsk_fs_dir_get_name(folder, i);
                if (name == nullptr || name->name == nullptr || (name->flags & TSK_FS_NAME_FLAG_ALLOC) == 0) continue;
                if (std::strcmp(name->name, "..") == 0) folderParents.emplace(inode, name->meta_addr);
                if (TSK_FS_ISDOT(name->name)) continue;
                names.emplace(name->meta_addr, std::make_pair(std::string(name->name), inode));
            }
            tsk_fs_dir_close(folder);
            tsk_error_reset();
        }
        const std::int32_t before = snapshot_.Count();
        std::vector<std::pair<std::int32_t, TSK_INUM_T>> parents;  // item, its folder's inode (0: unknown)
        for (const TSK_INUM_T inode : lost) {
            TSK_FS_FILE* file = tsk_fs_file_open_meta(fs_, nullptr, inode);
            if (file == nullptr || file->meta == nullptr) {
                if (file != nullptr) tsk_fs_file_close(file);
                tsk_error_reset();
                continue;
            }
            const auto named = names.find(inode);
            Item item;
            item.name = ToUtf16(named != names.end() ? named->second.first : "Inode " + std::to_string(inode));
            item.fileSystemId = inode;
            item.hasFileSystemId = true;
            const bool isDirectory = TSK_FS_IS_DIR_META(file->meta->type);
            if (isDirectory) item.flags |= item_flag::kDirectory;
            Describe(file, item);
            const std::int32_t id = snapshot_.Add(std::move(item));
            if (isDirectory) folders.emplace(inode, id);
            TSK_INUM_T parent = 0;
            if (named != names.end()) {
                parent = named->second.second;
            } else if (const auto up = folderParents.find(inode); up != folderParents.end()) {
                parent = up->second;
            }
            parents.emplace_back(id, parent);
            tsk_fs_file_close(file);
            tsk_error_reset();
        }
        // Counted before the folder for lost paths may be made.
        const std::int32_t added = snapshot_.Count() - before;
        PlaceRecovered(parents, folders);
        return added;
    }

    // Each recovered item goes into its folder when that is known, else
    // under the folder for lost paths. A folder that names itself its
    // parent (the root does) or would close a cycle is no parent.
    void PlaceRecovered(const std::vector<std::pair<std::int32_t, TSK_INUM_T>>& parents,
                        const std::unordered_map<TSK_INUM_T, std::int32_t>& folders) {
        for (const auto& [id, parentAddress] : parents) {
            const auto folder = folders.find(parentAddress);
            if (folder == folders.end() || folder->second == id || !snapshot_.SetParent(id, folder->second))
                snapshot_.SetParent(id, LostPathsFolder());
        }
    }

    // NTFS gives a file a name per namespace (the short DOS name beside
    // the long one): the longest is the one Windows shows.
    static const TSK_FS_META_NAME_LIST* LongestName(const TSK_FS_META_NAME_LIST* names) {
        const TSK_FS_META_NAME_LIST* longest = nullptr;
        std::size_t longestLength = 0;
        for (const TSK_FS_META_NAME_LIST* name = names; name != nullptr; name = name->next) {
            const std::size_t length = strnlen(name->name, sizeof name->name);
            if (length == sizeof name->name || length <= longestLength) continue;
            longest = name;
            longestLength = length;
        }
        return longest;
    }

    // The folder that items whose folder is unknown go under, made once.
    std::int32_t LostPathsFolder() {
        if (orphanFolderPath_.empty()) orphanFolderPath_ = std::string(kOrphanFolder) + "/";
        return ParentOf(orphanFolderPath_);
    }

    // An NTFS data attribute and its name as its record holds it: TSK drops
    // a name that ends exactly at its attribute's end, and would take such a
    // stream for the file's default data.
    struct DataAttribute {
        const TSK_FS_ATTR* attr;
        std::string name;  // UTF-8; empty for the default data
    };

    std::vector<DataAttribute> NtfsDataAttributes(TSK_FS_FILE* file) const {
        std::vector<DataAttribute> found;
        int count = tsk_fs_file_attr_getsize(file);
        for (int i = 0; i < count; ++i) {
            const TSK_FS_ATTR* attr = tsk_fs_file_attr_get_idx(file, i);
            if (attr == nullptr || attr->type != TSK_FS_ATTR_TYPE_NTFS_DATA) continue;
            std::string name = attr->name != nullptr ? attr->name : "";
            if (name.empty() && file->meta != nullptr) {
                std::optional<std::u16string> recorded = ntfs_->AttributeName(file->meta->addr, attr->type, attr->id);
                if (recorded) name = ToUtf8(*recorded);
            }
            found.push_back({attr, std::move(name)});
        }
        tsk_error_reset();
        return found;
    }

    // The file system's own files: NTFS's system files in the root ($MFT to
    // $UpCase) and in $Extend, and exFAT's allocation bitmap and up-case table.
    bool IsFileSystemMetadata(TSK_INUM_T address, const std::string& path) const {
        if (fs_->ftype == TSK_FS_TYPE_NTFS)
            return (path.empty() && address < kNtfsFirstUserRecord) || path.rfind("$Extend/", 0) == 0;
        return exfat_ && exfat_->IsFileSystemTable(address);
    }

    bool IsNtfsReservedOrphan(TSK_INUM_T address, const std::string& path) const {
        return fs_->ftype == TSK_FS_TYPE_NTFS && address < kNtfsFirstUserRecord && !orphanFolderPath_.empty() &&
               path.rfind(orphanFolderPath_, 0) == 0;
    }

    // Each named data stream of an NTFS file or folder is a child item of
    // it, named "file:stream" as Windows writes it; it shares the file's
    // record, times, attributes and deletion status, and has its own data.
    void AddNamedStreams(TSK_FS_FILE* file, std::int32_t ownerId) {
        for (const DataAttribute& data : NtfsDataAttributes(file)) {
            if (data.name.empty()) continue;
            const TSK_FS_ATTR* attr = data.attr;
            const Item& owner = *snapshot_.Find(ownerId);
            Item stream = owner;
            stream.name = owner.name + u":" + ToUtf16(data.name);
            stream.parent = ownerId;
            stream.flags &= ~item_flag::kDirectory;
            stream.streamId = attr->id;
            stream.dataAttributeId = -1;
            stream.compressionUnitBytes = 0;
            stream.size = attr->size;
            stream.allocatedSize = -1;
            stream.validDataLength = -1;
            stream.firstSector = -1;
            stream.residentOffset = -1;
            stream.runsBegin = 0;
            stream.runCount = 0;
            DescribeData(file, attr, stream);
            if (stream.deletion != deletion::kExisting) stream.deletion = DeletionStatus(file->meta, stream);
            snapshot_.Add(std::move(stream));
        }
        tsk_error_reset();
    }

    std::int32_t ParentOf(const std::string& path) {
        auto known = directories_.find(path);
        if (known != directories_.end()) return known->second;
        if (!orphanFolderPath_.empty() && path.rfind(orphanFolderPath_, 0) == 0) {
            Item folder;
            folder.name = kOrphanFolderName;
            folder.parent = 0;
            folder.flags = item_flag::kDirectory | item_flag::kVirtual;
            std::int32_t id = snapshot_.Add(std::move(folder));
            directories_[orphanFolderPath_] = id;
            return path == orphanFolderPath_ ? id : 0;
        }
        return 0;
    }

    // Sizes, times, attributes, data runs and record offset from the entry.
    void Describe(TSK_FS_FILE* file, Item& item) {
        const TSK_FS_META* meta = file->meta;
        if (meta == nullptr) return;
        item.size = meta->size;
        item.linkCount = static_cast<std::uint32_t>(meta->nlink > 0 ? meta->nlink : 0);
        item.times[kCreation] = ToFileTime(meta->crtime, meta->crtime_nano);
        item.times[kModification] = ToFileTime(meta->mtime, meta->mtime_nano);
        item.times[kAccess] = ToFileTime(meta->atime, meta->atime_nano);
        item.times[kEntryModification] = ToFileTime(meta->ctime, meta->ctime_nano);
        if (TSK_FS_TYPE_ISEXT(fs_->ftype)) {
            item.times[kDeletion] = ToFileTime(meta->time2.ext2.dtime, meta->time2.ext2.dtime_nano);
        }
        DescribeData(file, item);
        DescribeRecord(file, item);
    }

    void DescribeData(TSK_FS_FILE* file, Item& item) {
        if (ntfs_) {
            // The default data is the unnamed data attribute, whose own size
            // is the file's. A file without one ($Secure) has only named
            // streams, each an item of its own.
            for (const DataAttribute& data : NtfsDataAttributes(file)) {
                if (!data.name.empty()) continue;
                item.size = data.attr->size;
                item.dataAttributeId = data.attr->id;
                DescribeData(file, data.attr, item);
                return;
            }
            return;
        }
        const TSK_FS_ATTR* attr = tsk_fs_file_attr_get(file);
        if (attr == nullptr) {
            tsk_error_reset();
            return;
        }
        DescribeData(file, attr, item);
    }

    void DescribeData(TSK_FS_FILE* file, const TSK_FS_ATTR* attr, Item& item) {
        item.validDataLength = item.size;
        if ((attr->flags & TSK_FS_ATTR_NONRES) == 0) {
            item.allocatedSize = attr->size;
            if (ntfs_ && file->meta != nullptr) {
                item.residentOffset = ntfs_->ResidentContentOffset(file->meta->addr, attr->type, attr->id);
            }
            return;
        }
        item.allocatedSize = attr->nrd.allocsize;
        if ((attr->flags & TSK_FS_ATTR_COMP) != 0 && attr->nrd.compsize > 0) {
            item.compressionUnitBytes = (Checked(attr->nrd.compsize) * fs_->block_size).ValueOr(0);
        }
        item.validDataLength = std::min<std::int64_t>(attr->nrd.initsize, item.size);
        std::uint32_t sectorSize = volume_.SectorSize();
        runs_.clear();
        Checked itemBytes = 0;
        for (const TSK_FS_ATTR_RUN* run = attr->nrd.run; run != nullptr; run = run->next) {
            if (run->len == 0) continue;
            // Each run holds the item's bytes from its own offset on: a gap
            // before it (a hole TSK gives no run for) reads as zeros and
            // lies nowhere in the volume, as a filler or sparse run does.
            Checked runOffset = Checked(run->offset) * fs_->block_size;
            if (runOffset.Fits() && itemBytes.Fits() && runOffset.Value() > itemBytes.Value()) {
                runs_.push_back({-1, (runOffset.Value() - itemBytes.Value()) / sectorSize});
                itemBytes = runOffset;
            }
            // The run's bytes, its end in the volume and the item's bytes so
            // far are what reads and the sector map compute with.
            Checked bytes = Checked(run->len) * fs_->block_size;
            Checked start = Checked(run->addr) * fs_->block_size;
            itemBytes = itemBytes + bytes;
            if (!(start + bytes).Fits() || !itemBytes.Fits()) {
                volume_.Refuse("the data runs of " + std::string(file->name != nullptr && file->name->name != nullptr
                                                                     ? file->name->name : "an item") +
                               " do not fit: " + std::to_string(run->len) + " blocks from block " +
                               std::to_string(run->addr));
                return;
            }
            std::int64_t count = bytes.Value() / sectorSize;
            bool sparse = (run->flags & (TSK_FS_ATTR_RUN_FLAG_SPARSE | TSK_FS_ATTR_RUN_FLAG_FILLER)) != 0;
            std::int64_t first = sparse ? -1 : start.Value() / sectorSize;
            if (!sparse && item.firstSector < 0) item.firstSector = first;
            runs_.push_back({first, count});
        }
        item.runsBegin = snapshot_.AddRuns(runs_);
        item.runCount = static_cast<std::uint32_t>(runs_.size());
    }

    void DescribeRecord(TSK_FS_FILE* file, Item& item) {
        const TSK_FS_META* meta = file->meta;
        if (volume_.Fat()) {
            item.recordOffset = volume_.Fat()->DirectoryEntryOffset(meta->addr);
            std::uint8_t attributes = 0;
            if (item.recordOffset >= 0 && volume_.Read(item.recordOffset + 11, &attributes, 1) == 1) {
                item.attributes = attributes;
            }
            return;
        }
        if (exfat_) {
            // exFAT's attributes are FAT's bits. The root folder and the
            // bitmap and up-case table have no file entry.
            std::optional<std::uint16_t> attributes = exfat_->FileAttributes(meta->addr);
            item.attributes = attributes ? *attributes : (TSK_FS_IS_DIR_META(meta->type) ? kFatDirectory : 0);
            return;
        }
        if (fs_->ftype == TSK_FS_TYPE_NTFS) {
            item.attributes = NtfsAttributes(file);
            item.recordOffset = ntfs_ ? ntfs_->RecordOffset(meta->addr) : -1;
            return;
        }
        item.attributes = UnixTypeBits(meta->type) | static_cast<std::uint32_t>(meta->mode);
        item.flags |= item_flag::kUnixPermissions;
    }

    // The file attribute flags of $STANDARD_INFORMATION (offset 32).
    static std::uint32_t NtfsAttributes(TSK_FS_FILE* file) {
        const TSK_FS_ATTR* info = tsk_fs_file_attr_get_type(file, TSK_FS_ATTR_TYPE_NTFS_SI, 0, 0);
        if (info == nullptr) {
            tsk_error_reset();
            return 0;
        }
        std::uint8_t flags[4] = {};
        ssize_t got = tsk_fs_attr_read(info, 32, reinterpret_cast<char*>(flags), sizeof flags,
                                       TSK_FS_FILE_READ_FLAG_NONE);
        tsk_error_reset();
        if (got != sizeof flags) return 0;
        return flags[0] | (flags[1] << 8) | (flags[2] << 16) | (static_cast<std::uint32_t>(flags[3]) << 24);
    }

    std::uint8_t DeletionStatus(const TSK_FS_META* meta, const Item& item) {
        // Recoverable while its metadata is free and its first cluster
        // unused, or its data is kept in its own free record (NTFS).
        bool metaFree = meta != nullptr && (meta->flags & TSK_FS_META_FLAG_UNALLOC) != 0;
        if (metaFree && item.residentOffset >= 0) return deletion::kRecoverable;
        if (!metaFree || item.firstSector < 0) return deletion::kFirstClusterUnknown;
        TSK_DADDR_T block = static_cast<TSK_DADDR_T>(item.firstSector) * volume_.SectorSize() / fs_->block_size;
        if (block > fs_->last_block) return deletion::kFirstClusterUnknown;
        int flags = fs_->block_getflags(fs_, block);
        tsk_error_reset();
        return (flags & TSK_FS_BLOCK_FLAG_UNALLOC) != 0 ? deletion::kRecoverable : deletion::kFirstClusterUnknown;
    }

    Volume& volume_;
    TSK_FS_INFO* fs_;
    VolumeSnapshot& snapshot_;
    std::unordered_map<std::string, std::int32_t> directories_;
    std::string orphanFolderPath_;
    std::vector<SectorRun> runs_;
    std::optional<ExfatEntries> exfat_;
    std::optional<NtfsRecords> ntfs_;
    std::int32_t unreadableRecords_ = 0;
};

}  // namespace

void Volume::TakeSnapshot() {
    if (fs_ == nullptr) {
        Item root;
        root.name = kRootName;
        root.flags = item_flag::kDirectory;
        snapshot_.Add(std::move(root));
    } else {
        SnapshotBuilder(*this, fs_).Build();
    }
    snapshot_.SealOriginal();
}

}  // namespace xthost
