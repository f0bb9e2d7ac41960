/*
 * Opens a set of EWF segment files through libewf and serves its media to TSK. Open settles which
 * files make up the set, has them checked before libewf opens them, then fixes the sizes that
 * reads depend on. TakeImage hands TSK an image whose callbacks lead back to Read, so the EwfImage
 * must outlive it. Below heldSize_ Read asks libewf; from there to mediaSize_ it gives zeros.
 * DamagedRanges covers only what has been read by then, so it belongs after the reads.
 */
#include "xthost/evidence/ewf_image.h"

#include <pthread.h>

#include <libewf.h>

#include <algorithm>
#include <cstring>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/ewf_segment_name.h"
#include "xthost/evidence/ewf_segments.h"

namespace xthost {

// A failed Open can leave the pointer null, and then there is nothing to close.
struct EwfImage::Handle {
    libewf_handle_t* ewf = nullptr;
    ~Handle() {
        if (ewf == nullptr) return;
        libewf_handle_close(ewf, nullptr);
        libewf_handle_free(&ewf, nullptr);
    }
};

namespace {

// libewf's error as one line, the error freed.
std::string TakeError(libewf_error_t*& error) {
    // Zeroed, so that a failure without a libewf error, such as a media size that is too large,
    // gives an empty line.
    char text[512] = {};
    if (error != nullptr) {
        libewf_error_sprint(error, text, sizeof text);
        libewf_error_free(&error);
    }
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The segment files as libewf finds them from the first one.
bool FindSegments(const std::string& first, std::vector<std::string>& segments, std::string& error) {
    char** names = nullptr;
    int count = 0;
    libewf_error_t* problem = nullptr;
    if (libewf_glob(first.c_str(), first.size(), LIBEWF_FORMAT_UNKNOWN, &names, &count, &problem) != 1) {
        error = first + ": its EWF segments cannot be found (" + TakeError(problem) + ")";
        return false;
    }
    segments.assign(names, names + count);
    libewf_glob_free(names, count, nullptr);
    return true;
}

// What TSK holds as the image: its own part first, as TSK expects of an
// external image, then the reader.
struct ExternalImage {
    TSK_IMG_INFO info;
    const EwfImage* owner;
};

ssize_t ReadExternal(TSK_IMG_INFO* image, TSK_OFF_T offset, char* buffer, size_t count) {
    // The cast back works because info is the first member of ExternalImage, so both share one
    // address.
    const EwfImage* owner = reinterpret_cast<ExternalImage*>(image)->owner;
    return owner->Read(offset, reinterpret_cast<std::uint8_t*>(buffer), count);
}

void CloseExternal(TSK_IMG_INFO* image) {
    pthread_mutex_destroy(&image->cache_lock.mutex);
    delete reinterpret_cast<ExternalImage*>(image);
}

void StatExternal(TSK_IMG_INFO*, FILE*) {}

}  // namespace

std::unique_ptr<EwfImage> EwfImage::Open(const std::vector<std::string>& paths, std::string& error,
                                         bool allowIncomplete) {
    std::unique_ptr<EwfImage> image(new EwfImage());
    if (paths.size() == 1 && !HasFirstSegmentName(paths.front())) {
        // Known by its signature: the set is this one file, under a name libewf takes.
        image->link_ = std::make_unique<SegmentLink>();
        if (!image->link_->Make(paths.front(), error)) return nullptr;
        image->segments_ = {image->link_->Path()};
        image->shown_ = paths;
    } else if (paths.size() == 1) {
        if (!FindSegments(paths.front(), image->segments_, error)) return nullptr;
    } else {
        image->segments_ = paths;
    }
    ShortSet shortSet;
    // With allowIncomplete, a set cut short leaves error empty and fills shortSet.reason; without
    // it, the same set comes back as an error.
    error = CheckEwfSegments(image->segments_, allowIncomplete ? &shortSet : nullptr);
    if (image->link_) {
        // Lines name the file the examiner gave, not the link; the
        // segments after it have no names to be found by.
        for (std::string* line : {&error, &shortSet.reason}) {
            // The checker's message goes on to name segments missing beside the link, in the
            // temporary folder, so it is replaced whole.
            if (line->rfind("the EWF set stops at ", 0) == 0) {
                *line = "the EWF set stops at " + paths.front() +
                        ", which is not its last segment: the others are found by the name of the first, which has "
                        "no .E01 extension; give them after it";
            }
            for (std::size_t at; (at = line->find(image->link_->Path())) != std::string::npos;) {
                line->replace(at, image->link_->Path().size(), paths.front());
            }
        }
    }
    if (!error.empty()) return nullptr;
    // libewf is given only the segments whose chunks can be placed.
    if (!shortSet.reason.empty()) image->segments_.resize(shortSet.usableSegments);

    std::vector<char*> names;
    for (std::string& segment : image->segments_) names.push_back(segment.data());
    image->handle_ = std::make_unique<Handle>();
    libewf_error_t* problem = nullptr;
    if (libewf_handle_initialize(&image->handle_->ewf, &problem) != 1 ||
        libewf_handle_open(image->handle_->ewf, names.data(), static_cast<int>(names.size()), LIBEWF_OPEN_READ,
                           &problem) != 1) {
        error = paths.front() + " is not an EWF image that can be read (" + TakeError(problem) + ")";
        return nullptr;
    }
    size64_t size = 0;
    std::uint32_t sectorSize = 0;
    // Offsets are signed 64-bit from here on, so a larger size is refused.
    if (libewf_handle_get_media_size(image->handle_->ewf, &size, &problem) != 1 ||
        libewf_handle_get_bytes_per_sector(image->handle_->ewf, &sectorSize, &problem) != 1 ||
        size > static_cast<size64_t>(INT64_MAX)) {
        error = paths.front() + " gives no media size that can be true (" + TakeError(problem) + ")";
        return nullptr;
    }
    image->mediaSize_ = static_cast<std::int64_t>(size);
    image->heldSize_ = image->mediaSize_;
    if (sectorSize != 0) image->sectorSize_ = sectorSize;
    if (!shortSet.reason.empty()) {
        // libewf is never asked for chunks it has no segment for.
        std::uint32_t chunkSize = 0;
        if (libewf_handle_get_chunk_size(image->handle_->ewf, &chunkSize, &problem) != 1) {
            error = paths.front() + " gives no chunk size (" + TakeError(problem) + ")";
            return nullptr;
        }
        // 1000 placed chunks of 32768 bytes hold 32768000 bytes; of 50000000 bytes of media,
        // 32768000 to 49999999 then read as zeros. The cap is needed because the media's last
        // chunk may be only partly filled.
        image->heldSize_ =
            std::min((Checked(shortSet.placedChunks) * chunkSize).ValueOr(image->mediaSize_), image->mediaSize_);
        image->missing_ =
            shortSet.reason +
            (image->heldSize_ < image->mediaSize_
                 ? ": bytes " + std::to_string(image->heldSize_) + " to " + std::to_string(image->mediaSize_ - 1) +
                       " of the media are " + shortSet.rangeIs + " and read as zeros"
                 : ": the segments there hold all of the media") +
            " (--allow-incomplete)";
    }
    return image;
}

EwfImage::~EwfImage() {
    // Members are destroyed in reverse order of declaration, which would remove link_ while the
    // handle is still open.
    handle_.reset();  // libewf closes the link before it goes
}

// The image keeps a bare pointer to this object. CloseExternal frees the ExternalImage once TSK
// has taken it; when the open fails, it is freed here.
TSK_IMG_INFO* EwfImage::TakeImage() {
    auto* external = new ExternalImage{};
    external->owner = this;
    TSK_IMG_INFO* image =
        tsk_img_open_external(external, mediaSize_, sectorSize_, ReadExternal, CloseExternal, StatExternal);
    if (image == nullptr) delete external;
    return image;
}

// A request is cut at the end of the media, and one that crosses heldSize_ stops there, so a
// caller must go on from the count returned. With 1000 bytes of media and 600 held, 300 bytes
// asked at 500 give at most 100, and 200 asked at 600 are all zeros.
std::int64_t EwfImage::Read(std::int64_t offset, std::uint8_t* buffer, std::size_t count) const {
    if (offset < 0 || offset >= mediaSize_) return 0;
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), mediaSize_ - offset));
    if (offset >= heldSize_) {
        std::memset(buffer, 0, count);
        return static_cast<std::int64_t>(count);
    }
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), heldSize_ - offset));
    libewf_error_t* problem = nullptr;
    ssize_t got = libewf_handle_read_random(handle_->ewf, buffer, count, offset, &problem);
    if (got < 0) {
        TakeError(problem);
        return -1;
    }
    return got;
}

std::vector<ByteRange> EwfImage::DamagedRanges() const {
    std::vector<ByteRange> ranges;
    std::uint32_t count = 0;
    if (libewf_handle_get_number_of_checksum_errors(handle_->ewf, &count, nullptr) != 1) return ranges;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint64_t firstSector = 0;
        std::uint64_t sectors = 0;
        if (libewf_handle_get_checksum_error(handle_->ewf, index, &firstSector, &sectors, nullptr) != 1) continue;
        // The end is exclusive until it is stored: 64 sectors from sector 128, at 512 bytes, run
        // from 65536 to 98304 and are kept as 65536 to 98303. An overflowing product becomes
        // mediaSize_, so a range that starts past the media comes out empty and is dropped.
        std::int64_t first = (Checked(firstSector) * sectorSize_).ValueOr(mediaSize_);
        std::int64_t end = std::min(((Checked(firstSector) + sectors) * sectorSize_).ValueOr(mediaSize_), mediaSize_);
        if (end > first) ranges.push_back({first, end - 1});
    }
    std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
    return ranges;
}

StoredHashes EwfImage::Stored() const {
    StoredHashes hashes;
    std::uint8_t md5[16];
    std::uint8_t sha1[20];
    // Each hash is asked for by itself, so a set may give one, both or none; a buffer is used only
    // when its call returns 1.
    if (libewf_handle_get_md5_hash(handle_->ewf, md5, sizeof md5, nullptr) == 1)
        hashes.md5.assign(md5, md5 + sizeof md5);
    if (libewf_handle_get_sha1_hash(handle_->ewf, sha1, sizeof sha1, nullptr) == 1) {
        hashes.sha1.assign(sha1, sha1 + sizeof sha1);
    }
    return hashes;
}

}  // namespace xthost
