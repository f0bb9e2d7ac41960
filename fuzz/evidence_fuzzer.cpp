// Bytes as a disk image through the reference host: opened (raw or E01 by
// its signature, a bare file system or a partition table), snapshotted,
// every sector of each volume described (spread over large ones) and every
// item's facts, data and digests asked for through the host's XWF_*
// functions. The image is refused with one line or walked (a refused one
// again as --allow-incomplete opens it); nothing may crash, wrap, leak or
// allocate without bound on the way.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/require.h"
#include "tests/xthost/evidence_walk.h"
#include "xthost/evidence/evidence.h"

namespace {

// The image lives in memory; the host opens it by its /proc path.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("evidence", MFD_CLOEXEC)) {
        Require(fd_ >= 0, "a memory file can be made");
        for (std::size_t written = 0; written < size;) {
            ssize_t now = write(fd_, data + written, size - written);
            Require(now > 0, "the image is written to the memory file");
            written += static_cast<std::size_t>(now);
        }
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile image(data, size);
    std::string error;
    auto evidence = xthost::Evidence::Open({image.Path()}, error);
    if (!evidence) {
        Require(!error.empty() && error.find('\n') == std::string::npos, "a refused image gives one line");
        // An image that stops short is read on when the examiner allows it.
        evidence = xthost::Evidence::Open({image.Path()}, error, true);
        if (!evidence) return 0;
    }
    Require(!evidence->Volumes().empty(), "opened evidence has a volume");
    xthost_test::WalkEvidence(*evidence, 1024, 1 << 20);
    return 0;
}
