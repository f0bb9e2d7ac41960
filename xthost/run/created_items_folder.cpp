/*
 * Checks or makes the output folder, then writes the data of items added to the volume snapshots
 * into it, one new file per item. PrepareCreatedItemsFolder settles whether the folder can be
 * used; WriteCreatedItems opens it again by itself and makes each file relative to that
 * descriptor. An item's name goes through SafeFileNamePart before it becomes part of a file name.
 * Both steps report failure by returning false with the reason in `error`.
 */
#include "xthost/run/created_items_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "xthost/text.h"

namespace xthost {
namespace {

// Bounds the item's part of the name only; the volume number and item ID come on top, within the
// 255 bytes that Linux file systems commonly allow.
constexpr std::size_t kMostNameBytes = 200;

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    bool Close() {
        const int fd = fd_;
        // Given up before closing, so that the destructor does not close the same number again,
        // which might by then belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write() may take only part of the data, so the loop goes on from what was taken; an interrupted
// call is simply repeated. Empty data succeeds without a call.
bool WriteAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string SafeFileNamePart(const std::u16string& name) {
    std::string safe;
    for (const char c : ToUtf8(name)) {
        const auto byte = static_cast<unsigned char>(c);
        // Each unsafe byte becomes one underscore, so "a/b:c" gives "a_b_c". Bytes of multi-byte
        // characters are all 0x80 or above and pass unchanged.
        const bool unsafe = byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
        safe += unsafe ? '_' : c;
    }
    while (!safe.empty() && safe.front() == '.') safe.erase(0, 1);
    if (safe.size() > kMostNameBytes) {
        // `end` is the first byte to be dropped. With 199 ASCII bytes and then a two-byte
        // character, byte 200 is a continuation byte, so the cut moves back to 199 and the whole
        // character goes.
        std::size_t end = kMostNameBytes;
        // Never end inside a character: step back over continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(safe[end]) & 0xC0) == 0x80) --end;
        safe.resize(end);
    }
    // A name that is empty or made of dots alone, such as "..", ends up here as "item".
    return safe.empty() ? "item" : safe;
}

bool PrepareCreatedItemsFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code problem;
    // Does not follow links, so a link to a folder is turned down below as no folder.
    const fs::file_status status = fs::symlink_status(folder, problem);
    if (status.type() == fs::file_type::not_found) {
        // Makes the last level only; the parent must exist already.
        if (!fs::create_directory(folder, problem)) {
            error = "--created-items: cannot make the folder " + folder + ": " + problem.message();
            return false;
        }
        return true;
    }
    if (status.type() != fs::file_type::directory) {
        error = "--created-items: " + folder + " is no folder";
        return false;
    }
    // is_empty also returns false when it fails, so both cases arrive here and `problem` picks the
    // message.
    if (!fs::is_empty(folder, problem) || problem) {
        error = "--created-items: the folder " + folder +
                (problem ? " cannot be read: " + problem.message() : std::string(" already holds files"));
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "--created-items: the folder " + folder + " cannot be written to";
        return false;
    }
    return true;
}

bool WriteCreatedItems(const std::string& folder, const Evidence& evidence, RunOutcome& outcome, std::string& error) {
    // Files are made relative to the folder as it was opened, never through
    // a link that replaced it, and never over a file.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.get() < 0) {
        error = "--created-items: cannot open the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    for (std::size_t index = 0; index < evidence.Volumes().size() && index < outcome.volumes.size(); ++index) {
        const Volume& volume = *evidence.Volumes()[index];
        const VolumeSnapshot& snapshot = volume.Snapshot();
        // IDs from OriginalCount() up to Count() are the items added to the snapshot; those
        // without data get no file.
        for (std::int32_t id = snapshot.OriginalCount(); id < snapshot.Count(); ++id) {
            const Item& item = *snapshot.Find(id);
            if (!item.createdData) continue;
            const std::string name =
                std::to_string(volume.Number()) + "-" + std::to_string(id) + "-" + SafeFileNamePart(item.name);
            Descriptor file(::openat(directory.get(), name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            // Closing is part of the test because a write error may show only then. The name is
            // recorded below only after all three steps succeed.
            if (file.get() < 0 || !WriteAll(file.get(), *item.createdData) || !file.Close()) {
                error = "--created-items: cannot write " + folder + "/" + name + ": " + std::strerror(errno);
                return false;
            }
            outcome.volumes[index].createdFiles[id] = name;
        }
    }
    return true;
}

}  // namespace xthost
