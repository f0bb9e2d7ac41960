// Bounds on the work The Sleuth Kit does for one image. TSK trusts the
// numbers of the metadata it reads: it sizes some buffers by what an item
// claims (an Ext4 inode's size for its inline data or its link target), and
// for a block-mapped file (Ext2/3, UFS) it follows a pointer and grows its
// run list for every block the file's size claims. A damaged image of some
// kilobytes can so make it ask for gigabytes, or work for hours.
//
// The host defines TSK's allocator and its builder of block-mapped run lists
// itself (library_bounds.cpp), and wraps each file system's folder opener: no
// single block above the ceiling, and no run list or folder for an item that
// claims more blocks than its file system has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tsk/libtsk.h>

namespace xthost {

// Raises the allocation ceiling to cover evidence of `imageBytes` (it never
// sinks: evidence opened before stays usable).
void CoverEvidenceOfSize(std::int64_t imageBytes);
// The largest block TSK may have now: nothing TSK reads for an image is
// larger than the image, and its caches take a few megabytes.
std::size_t LibraryAllocationCeiling();

// Wraps the file system's folder opener in the bound, until UnboundFolders
// (before the file system is closed).
void BoundFolders(TSK_FS_INFO* fs);
void UnboundFolders(TSK_FS_INFO* fs);

// While one lives, a folder other than the root or an NTFS record that the
// bound refuses is said by one line added to `lines` (TSK's walk passes over
// it silently).
// Adds the line once to those of the living FolderRefusals, if one lives.
void SayRefused(const std::string& line);

class FolderRefusals {
public:
    explicit FolderRefusals(std::vector<std::string>& lines);
    ~FolderRefusals();
    FolderRefusals(const FolderRefusals&) = delete;
    FolderRefusals& operator=(const FolderRefusals&) = delete;

private:
    std::vector<std::string>* previous_;
};

}  // namespace xthost
