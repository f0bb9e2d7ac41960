// Bytes as a disk image through the reference host: opened (raw or E01 by
// its signature, a bare file system or a partition table), snapshotted,
// every sector of each volume described (spread over large ones) and every
// item's facts, data and digests asked for through the host's XWF_*
// functions. The image is refused with one line or walked (a refused one
// again as --allow-incomplete opens it); nothing may crash, wrap, leak or
// allocate without bound on the way.
//
// Input that starts with the EWF signature is an E01 segment set, cut at
// each signature into image.E01, image.E02, ... as an acquisition names
// them, so that the set's checks and libewf's segment search see a real set.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "tests/xthost/evidence_walk.h"
#include "xthost/evidence/evidence.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEwfSignature[8] = {'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
constexpr std::size_t kMostSegments = 16;  // the rest of a set stays in its last segment

// The folder the input is written to, made once per process and emptied for each input.
class InputFolder {
public:
    InputFolder() {
        std::string pattern = (fs::temp_directory_path() / "evidence-fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        folder_ = pattern;
    }
    ~InputFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    // Writes the input as the files of an image; the path to open.
    std::string Write(const std::uint8_t* data, std::size_t size) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
        std::vector<std::size_t> starts{0};
        if (size >= sizeof kEwfSignature && std::memcmp(data, kEwfSignature, sizeof kEwfSignature) == 0) {
            const std::uint8_t* end = data + size;
            for (const std::uint8_t* at = data + 1; starts.size() < kMostSegments;) {
                at = std::search(at, end, kEwfSignature, kEwfSignature + sizeof kEwfSignature);
                if (at == end) break;
                starts.push_back(static_cast<std::size_t>(at - data));
                ++at;
            }
        } else {
            return File("image", data, size);
        }
        starts.push_back(size);
        for (std::size_t index = 0; index + 1 < starts.size(); ++index) {
            char name[16];
            std::snprintf(name, sizeof name, "image.E%02zu", index + 1);
            File(name, data + starts[index], starts[index + 1] - starts[index]);
        }
        return (folder_ / "image.E01").string();
    }

private:
    std::string File(const char* name, const std::uint8_t* data, std::size_t size) {
        std::string path = (folder_ / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Require(file != nullptr, "an input file can be made");
        Require(size == 0 || std::fwrite(data, 1, size, file) == size, "the input is written");
        std::fclose(file);
        return path;
    }

    fs::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFolder folder;
    const std::string path = folder.Write(data, size);
    std::string error;
    auto evidence = xthost::Evidence::Open({path}, error);
    if (!evidence) {
        Require(!error.empty() && error.find('\n') == std::string::npos, "a refused image gives one line");
        // An image that stops short is read on when the examiner allows it.
        evidence = xthost::Evidence::Open({path}, error, true);
        if (!evidence) return 0;
    }
    Require(!evidence->Volumes().empty(), "opened evidence has a volume");
    xthost_test::WalkEvidence(*evidence, 1024, 1 << 20);
    return 0;
}
