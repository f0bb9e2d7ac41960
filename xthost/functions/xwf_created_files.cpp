// XWF_CreateFile: an item of the current volume's snapshot made by the
// X-Tension, with flag 0x10 from data in memory, which the host copies
// during the call. Its data then reads, hashes and searches like a file's.
// Only the flags whose contract is sure are taken; the others would have
// the host read a file or another item through a record it cannot check.
#include <string>

#include "host/host_records.h"
#include "xthost/functions/contract_fault.h"
#include "xthost/functions/xwf_support.h"

using namespace xthost;

namespace {

constexpr std::uint32_t kMoreItemsFollow = 0x01;
constexpr std::uint32_t kDataFromMemory = 0x10;
// Data an X-Tension hands over is held in memory for the run.
constexpr std::int64_t kLargestCreatedData = std::int64_t{1} << 30;

std::int32_t Create(const char16_t* name, std::uint32_t flags, std::int32_t parentId, void* sourceInfo) {
    if ((flags & ~(kMoreItemsFollow | kDataFromMemory)) != 0) {
        ReportContractFault("XWF_CreateFile", "flags beyond 0x01 and 0x10 (other sources are not served)");
        return -1;
    }
    Volume* volume = CurrentVolume();
    const std::u16string_view text = TextArgument(name);
    if (volume == nullptr || text.empty()) return -1;
    if (volume->Snapshot().Find(parentId) == nullptr) {
        // A parent of -1 ended one real host.
        ReportContractFault("XWF_CreateFile", "a parent that is no item of the volume");
        return -1;
    }
    std::shared_ptr<const std::string> data;
    if ((flags & kDataFromMemory) != 0) {
        const auto* source = static_cast<const host::SourceInfo*>(sourceInfo);
        if (source == nullptr || source->size != host::kSourceInfoSize || source->bufferSize < 0 ||
            source->bufferSize > kLargestCreatedData || (source->buffer == nullptr && source->bufferSize > 0)) {
            ReportContractFault("XWF_CreateFile", "a data source record that is not 20 bytes with a buffer");
            return -1;
        }
        data = std::make_shared<const std::string>(static_cast<const char*>(source->buffer),
                                                   static_cast<std::size_t>(source->bufferSize));
    }
    const std::int32_t id = volume->Snapshot().Create(std::u16string(text), flags & kMoreItemsFollow);
    Item* item = volume->Snapshot().Find(id);
    volume->Snapshot().SetParent(id, parentId);
    if (data) {
        item->size = static_cast<std::int64_t>(data->size());
        item->createdData = std::move(data);
    }
    return id;
}

}  // namespace

std::int32_t XWF_CreateFile(const char16_t* name, std::uint32_t flags, std::int32_t parentId, void* sourceInfo) {
    return Guarded<std::int32_t>(-1, [&] { return Create(name, flags, parentId, sourceInfo); });
}
