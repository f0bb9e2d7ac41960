// Bounds on the work The Sleuth Kit does for one image. TSK trusts the
// numbers of the metadata it reads: it sizes some buffers by what an item
// claims (an Ext4 inode's size for its inline data or its link target), and
// for a block-mapped file (Ext2/3, UFS) it follows a pointer and grows its
// run list for every block the file's size claims. A damaged image of some
// kilobytes can so make it ask for gigabytes, or work for hours.
//
// The host defines TSK's allocator and its builder of block-mapped run
// lists itself (library_bounds.cpp): no single block above the ceiling, and
// no run list for a file that claims more blocks than its file system has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xthost {

// Raises the allocation ceiling to cover evidence of `imageBytes` (it never
// sinks: evidence opened before stays usable).
void CoverEvidenceOfSize(std::int64_t imageBytes);
// The largest block TSK may have now: nothing TSK reads for an image is
// larger than the image, and its caches take a few megabytes.
std::size_t LibraryAllocationCeiling();

}  // namespace xthost
