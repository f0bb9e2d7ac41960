/*
 * Holds the state the host functions share and fills the costly parts on demand: windows, digests
 * and file types are made at first request and then kept. Attach comes first, since it fills the
 * handle table and picks the current volume. Digests are stored with their volume, while types are
 * stored here under the volume's address and the item's ID.
 */
#include "xthost/functions/host.h"

#include <unistd.h>

#include <algorithm>

#include "xthost/evidence/item_data.h"
#include "xthost/terminal/screen.h"

namespace xthost {

Host& Host::Instance() {
    static Host host;
    return host;
}

void Host::Attach(Evidence* evidence) {
    handles_.Clear();
    // The keys hold volume addresses, which a later evidence's volumes could reuse, so old types
    // must go.
    types_.clear();
    evidence_ = evidence;
    current_ = nullptr;
    if (evidence == nullptr) return;
    // A new evidence object starts with an empty timeline (the last one's
    // events stay readable after it was let go, for the run's results).
    events_ = Timeline{};
    handles_.AddEvidence(evidence);
    const auto& volumes = evidence->Volumes();
    for (std::size_t index = 0; index < volumes.size(); ++index) {
        handles_.AddVolume(volumes[index].get(), static_cast<int>(index));
    }
    if (!volumes.empty()) current_ = volumes.front().get();
}

MessageWindow& Host::Messages() {
    if (!messages_) SetWindows(std::make_unique<MessageWindow>(), nullptr);
    return *messages_;
}

ProgressWindow& Host::Progress() {
    if (!progress_) SetWindows(nullptr, std::make_unique<ProgressWindow>(isatty(fileno(HostErrorStream())) != 0));
    return *progress_;
}

void Host::SetWindows(std::unique_ptr<MessageWindow> messages, std::unique_ptr<ProgressWindow> progress) {
    if (messages) messages_ = std::move(messages);
    if (progress) progress_ = std::move(progress);
    // Each hook needs the other window, so the wiring waits until both exist. Replacing either one
    // later sets all three hooks again, which keeps their raw pointers from naming the window just
    // destroyed.
    if (!messages_ || !progress_) return;
    // A bar on the terminal is lifted while a message is written.
    ProgressWindow* bar = progress_.get();
    MessageWindow* window = messages_.get();
    messages_->beforeWrite = [bar] { bar->Lift(); };
    messages_->afterWrite = [bar] { bar->Restore(); };
    bar->beforeDraw = [window] {
        if (window->OnTerminal()) window->EndLine();
    };
}

const ItemDigests* Host::DigestsOf(Volume& volume, std::int32_t id) {
    auto& digests = volume.Digests();
    auto known = digests.find(id);
    // Kept digests are returned before the item is looked at, so a later change of the hash types
    // does not recompute them. Failures are not kept and are tried again at the next call.
    if (known != digests.end()) return &known->second;
    const Item* item = volume.Snapshot().Find(id);
    if (item == nullptr || item->IsDirectory()) return nullptr;
    std::unique_ptr<ItemData> data = ItemData::Open(volume, id);
    if (!data) return nullptr;
    DataReader read = [&data](std::int64_t offset, std::uint8_t* buffer,
                              std::size_t size) -> std::optional<std::size_t> {
        // For an item of 1000 bytes, 0 bytes at offset 600 is a failure, while 0 at offset 1000 is
        // the normal end.
        std::int64_t got = data->Read(offset, buffer, static_cast<std::uint32_t>(size));
        // Nothing read before the item's end is data that cannot be read,
        // not its end: no digest rather than one of the part before it.
        if (got < 0 || (got == 0 && offset < data->Size())) return std::nullopt;
        return static_cast<std::size_t>(got);
    };
    std::optional<ItemDigests> computed = ComputeDigests(read, primaryHash, secondaryHash);
    if (!computed) return nullptr;
    return &digests.emplace(id, std::move(*computed)).first->second;
}

const FileType* Host::TypeOf(Volume& volume, std::int32_t id) {
    const auto key = std::make_pair(static_cast<const Volume*>(&volume), id);
    auto known = types_.find(key);
    if (known != types_.end()) return &known->second;
    const Item* item = volume.Snapshot().Find(id);
    if (item == nullptr) return nullptr;
    if (!detector_) detector_ = std::make_unique<FileTypeDetector>();
    FileType type;  // a directory has no type: not verified
    if (item->IsDirectory()) {
        // left as it is
    } else if (item->fileSystemMetadata) {
        type = FileTypeDetector::FileSystemMetadata();
    } else if (item->size == 0) {
        type = detector_->Detect(nullptr, 0, item->name);
    } else {
        typeHead_.resize(FileTypeDetector::kHeadBytes);
        // The minimum is taken in 64 bits before narrowing: a size of exactly 2^32 cast first
        // would become 0.
        const auto wanted = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(item->size), FileTypeDetector::kHeadBytes));
        std::unique_ptr<ItemData> data = ItemData::Open(volume, id);
        // Data that cannot be opened counts as a failed read, -1, and gets the error status.
        const std::int64_t got = data ? data->Read(0, typeHead_.data(), wanted) : -1;
        if (got < 0)
            type.status = type_status::kError;
        else
            type = detector_->Detect(typeHead_.data(), static_cast<std::size_t>(got), item->name);
    }
    // An error status is kept as well, so an unreadable item is not read again until the next
    // Attach.
    return &types_.emplace(key, std::move(type)).first->second;
}

// Equal texts share one entry, so asking again for the same text gives the same pointer.
const char16_t* Host::KeptText(std::u16string text) { return keptTexts_.insert(std::move(text)).first->c_str(); }

}  // namespace xthost
