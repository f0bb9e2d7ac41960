// An E01 segment set read through libewf by the host itself, handed to TSK
// as an image: so that every segment that libewf would find is checked
// first, and the chunks whose checksums fail are known and can be reported
// instead of reading as good data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsk/libtsk.h>

namespace xthost {

class SegmentLink;

struct ByteRange {
    std::int64_t first;
    std::int64_t last;  // inclusive
    bool operator==(const ByteRange&) const = default;
};

// The media hashes an acquisition stored; empty when it stored none.
struct StoredHashes {
    std::vector<std::uint8_t> md5;
    std::vector<std::uint8_t> sha1;
};

class EwfImage {
public:
    // The segments of the set: those given, or, for one path, every segment
    // that libewf finds by name from it. Checked, then opened; null with a
    // one-line reason.
    // With `allowIncomplete` a set whose last segments are missing, or one
    // whose segments from a damaged one on cannot be placed, is opened too:
    // the media past what the segments before hold reads as zeros.
    static std::unique_ptr<EwfImage> Open(const std::vector<std::string>& paths, std::string& error,
                                          bool allowIncomplete = false);
    ~EwfImage();
    EwfImage(const EwfImage&) = delete;
    EwfImage& operator=(const EwfImage&) = delete;

    // The image for TSK; closed with tsk_img_close, before this object ends.
    TSK_IMG_INFO* TakeImage();
    // As the examiner named them.
    const std::vector<std::string>& Segments() const { return link_ ? shown_ : segments_; }
    std::int64_t MediaSize() const { return mediaSize_; }
    // The media's bytes at `offset`; -1 when libewf cannot read them.
    std::int64_t Read(std::int64_t offset, std::uint8_t* buffer, std::size_t count) const;
    // The ranges of the media read so far whose chunks failed their checksum.
    std::vector<ByteRange> DamagedRanges() const;
    StoredHashes Stored() const;
    // For a set opened incomplete, the line that names what is missing or
    // damaged and the range that reads as zeros; empty otherwise.
    const std::string& Missing() const { return missing_; }

private:
    EwfImage() = default;

    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::vector<std::string> segments_;  // as libewf opens them
    std::unique_ptr<SegmentLink> link_;  // for a first segment that libewf would not take by its name
    std::vector<std::string> shown_;
    std::int64_t mediaSize_ = 0;
    std::int64_t heldSize_ = 0;  // the media's bytes that the segments hold; zeros after them
    std::string missing_;
    std::uint32_t sectorSize_ = 512;
};

}  // namespace xthost
