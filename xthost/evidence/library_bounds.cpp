// TSK calls tsk_malloc, tsk_realloc, tsk_fs_unix_make_data_run and
// ntfs_dinode_lookup from inside the library through its procedure linkage table: the definitions here,
// exported by the executable, take their place. The allocators do what TSK's
// do (zeroed blocks; on failure a TSK error and null) and refuse a block above
// the ceiling the same way, so TSK gives up on that item as it does when
// memory runs out. The run-list builder refuses a file whose size claims more
// blocks than its file system has, and otherwise calls TSK's own. The NTFS
// record reader calls TSK's own and refuses, as corrupt, a record in which
// TSK would read past the record's buffer. TSK's
// folder opener is a function of each file system, which the host wraps.
#include "xthost/evidence/library_bounds.h"

#include "xthost/evidence/ntfs_record_check.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <unordered_map>
#include <string>
#include <vector>

#include <tsk/libtsk.h>
#include <tsk/fs/tsk_ntfs.h>

namespace xthost {
namespace {

// TSK's caches and tables beyond what one image holds (its image cache alone
// takes 2 MiB, allocated before the image's size is known).
constexpr std::size_t kMargin = std::size_t{4} << 20;

std::atomic<std::size_t> coveredBytes{0};
// Where folders refused are said; snapshots are taken one at a time.
std::vector<std::string>* refusedFolders = nullptr;

// Each bounded file system's own folder opener.
using FolderOpener = TSK_RETVAL_ENUM (*)(TSK_FS_INFO*, TSK_FS_DIR**, TSK_INUM_T, int);
std::mutex openersLock;
std::unordered_map<const TSK_FS_INFO*, FolderOpener> openers;

// TSK reads a folder block by block up to its size, unbacked blocks
// included: an Ext4 folder whose extents claim 4 GiB took minutes. A folder
// that claims more blocks than its file system has is not opened.
TSK_RETVAL_ENUM OpenBoundedFolder(TSK_FS_INFO* fs, TSK_FS_DIR** folder, TSK_INUM_T address, int depth) {
    FolderOpener opener = nullptr;
    {
        std::lock_guard lock(openersLock);
        auto found = openers.find(fs);
        if (found != openers.end()) opener = found->second;
    }
    if (opener == nullptr) {
        tsk_error_reset();
        tsk_error_set_errno(TSK_ERR_FS_ARG);
        tsk_error_set_errstr("tsk_fs_dir_open_meta: the file system was closed");
        return TSK_ERR;
    }
    std::int64_t claimed = 0;
    if (TSK_FS_FILE* file = tsk_fs_file_open_meta(fs, nullptr, address)) {
        if (file->meta != nullptr && file->meta->size > 0 &&
            static_cast<std::uint64_t>(file->meta->size) / fs->block_size > fs->block_count)
            claimed = file->meta->size;
        tsk_fs_file_close(file);
    }
    // TSK's own opener says why the folder cannot be opened, if it cannot.
    tsk_error_reset();
    if (claimed == 0) return opener(fs, folder, address, depth);
    const std::string why = "folder " + std::to_string(address) + " claims " + std::to_string(claimed) +
                            " bytes, more than the file system's " + std::to_string(fs->block_count) +
                            " blocks hold";
    // The root's refusal ends the walk, which says so; TSK passes over another
    // folder that cannot be opened without a word (and may try it again).
    if (address != fs->root_inum) SayRefused(why + ": not read");
    tsk_error_set_errno(TSK_ERR_FS_INODE_COR);
    tsk_error_set_errstr("tsk_fs_dir_open_meta: %s", why.c_str());
    return TSK_COR;
}

}  // namespace

void SayRefused(const std::string& line) {
    if (refusedFolders == nullptr) return;
    if (std::find(refusedFolders->begin(), refusedFolders->end(), line) == refusedFolders->end())
        refusedFolders->push_back(line);
}

// As TSK reports a failed allocation: a TSK error, and null.
static void* Refused(const char* function, std::size_t length, int error) {
    tsk_error_reset();
    tsk_error_set_errno(TSK_ERR_AUX_MALLOC);
    tsk_error_set_errstr("%s: %s (%zu bytes requested)", function, std::strerror(error), length);
    return nullptr;
}

void CoverEvidenceOfSize(std::int64_t imageBytes) {
    if (imageBytes <= 0) return;
    auto bytes = static_cast<std::size_t>(imageBytes);
    std::size_t covered = coveredBytes.load();
    while (bytes > covered && !coveredBytes.compare_exchange_weak(covered, bytes)) {
    }
}

void BoundFolders(TSK_FS_INFO* fs) {
    if (fs == nullptr || fs->dir_open_meta == nullptr || fs->block_size == 0) return;
    std::lock_guard lock(openersLock);
    if (!openers.emplace(fs, fs->dir_open_meta).second) return;
    fs->dir_open_meta = OpenBoundedFolder;
}

void UnboundFolders(TSK_FS_INFO* fs) {
    std::lock_guard lock(openersLock);
    auto found = openers.find(fs);
    if (found == openers.end()) return;
    fs->dir_open_meta = found->second;
    openers.erase(found);
}

FolderRefusals::FolderRefusals(std::vector<std::string>& lines) : previous_(refusedFolders) { refusedFolders = &lines; }

FolderRefusals::~FolderRefusals() { refusedFolders = previous_; }

std::size_t LibraryAllocationCeiling() {
    // What is covered is an image's signed 64-bit size: the margin on top fits.
    static_assert(SIZE_MAX - kMargin >= INT64_MAX);
    return coveredBytes.load() + kMargin;
}

}  // namespace xthost

// Visible to the dynamic linker, which binds TSK's calls to them.
#define TSK_REPLACEMENT extern "C" __attribute__((visibility("default")))

TSK_REPLACEMENT void* tsk_malloc(std::size_t length);
TSK_REPLACEMENT void* tsk_realloc(void* block, std::size_t length);
TSK_REPLACEMENT std::uint8_t tsk_fs_unix_make_data_run(TSK_FS_FILE* file);
TSK_REPLACEMENT TSK_RETVAL_ENUM ntfs_dinode_lookup(NTFS_INFO* ntfs, char* record, TSK_INUM_T number);

void* tsk_malloc(std::size_t length) {
    if (length > xthost::LibraryAllocationCeiling()) return xthost::Refused("tsk_malloc", length, ENOMEM);
    void* block = std::calloc(1, length);
    return block != nullptr ? block : xthost::Refused("tsk_malloc", length, errno);
}

void* tsk_realloc(void* block, std::size_t length) {
    if (length > xthost::LibraryAllocationCeiling()) return xthost::Refused("tsk_realloc", length, ENOMEM);
    void* moved = std::realloc(block, length);
    return moved != nullptr ? moved : xthost::Refused("tsk_realloc", length, errno);
}

std::uint8_t tsk_fs_unix_make_data_run(TSK_FS_FILE* file) {
    using Builder = std::uint8_t (*)(TSK_FS_FILE*);
    static const auto tsks = reinterpret_cast<Builder>(dlsym(RTLD_NEXT, "tsk_fs_unix_make_data_run"));
    const TSK_FS_INFO* fs = file != nullptr ? file->fs_info : nullptr;
    const TSK_FS_META* meta = file != nullptr ? file->meta : nullptr;
    bool believable = fs != nullptr && meta != nullptr && fs->block_size != 0 && meta->size >= 0 &&
                      static_cast<std::uint64_t>(meta->size) / fs->block_size <= fs->block_count;
    if (!believable || tsks == nullptr) {
        tsk_error_reset();
        tsk_error_set_errno(TSK_ERR_FS_INODE_COR);
        tsk_error_set_errstr("tsk_fs_unix_make_data_run: the size claims more blocks than the file system has");
        return 1;
    }
    return tsks(file);
}

// TSK 4.11 compares the names of the attributes in a record that an attribute
// list points at (an extension record) for as many bytes as each name's length
// claims: a name that runs past its attribute made it read up to 510 bytes
// past the record. Every record is checked: TSK takes one whose base
// reference is 0 for an extension of $MFT (record 0) when $MFT's attribute
// list points at it, and a name past its attribute is damage in any record.
TSK_RETVAL_ENUM ntfs_dinode_lookup(NTFS_INFO* ntfs, char* record, TSK_INUM_T number) {
    using Lookup = TSK_RETVAL_ENUM (*)(NTFS_INFO*, char*, TSK_INUM_T);
    static const auto tsks = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "ntfs_dinode_lookup"));
    if (tsks == nullptr) {
        tsk_error_reset();
        tsk_error_set_errno(TSK_ERR_FS_GENFS);
        tsk_error_set_errstr("ntfs_dinode_lookup: TSK's record reader was not found");
        return TSK_ERR;
    }
    TSK_RETVAL_ENUM read = tsks(ntfs, record, number);
    if (read != TSK_OK || ntfs == nullptr || record == nullptr || ntfs->mft_rsize_b < 0x28) return read;
    const std::string overrun = xthost::NtfsRecordOverrun(
        std::span(reinterpret_cast<const std::uint8_t*>(record), ntfs->mft_rsize_b));
    if (overrun.empty()) return TSK_OK;
    const std::string why = "MFT record " + std::to_string(number) + ": " + overrun;
    xthost::SayRefused(why + ": not read");
    tsk_error_reset();
    tsk_error_set_errno(TSK_ERR_FS_INODE_COR);
    tsk_error_set_errstr("ntfs_dinode_lookup: %s", why.c_str());
    return TSK_COR;
}
