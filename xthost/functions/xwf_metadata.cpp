// XWF_GetMetadataEx and XWF_ReleaseMem: the metadata of an opened item as
// NUL-terminated UTF-16 text in a buffer that the X-Tension releases with
// XWF_ReleaseMem. The host keeps the buffers it gave out, so that releasing
// anything else, or one buffer twice, is told apart and refused.
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/utf.h"
#include "xthost/functions/contract_fault.h"
#include "xthost/functions/item_bytes.h"
#include "xthost/functions/xwf_support.h"
#include "xthost/pictures/exif_text.h"

using namespace xthost;

namespace {

// The EXIF segment sits near a JPEG's start, within its first 64 KiB
// segment after at most a few others.
constexpr std::int64_t kMetadataBytes = std::int64_t{1} << 20;
constexpr std::uint32_t kKnownFlags = 0x01;

std::mutex buffersLock;
std::unordered_set<void*>& GivenBuffers() {
    static std::unordered_set<void*> buffers;
    return buffers;
}

void* GiveText(const std::u16string& text) {
    auto* buffer = new char16_t[text.size() + 1];
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = u'\0';
    const std::lock_guard<std::mutex> hold(buffersLock);
    GivenBuffers().insert(buffer);
    return buffer;
}

void* Metadata(void* itemHandle, std::uint32_t* flags) {
    if (flags == nullptr || (*flags & ~kKnownFlags) != 0) {
        ReportContractFault("XWF_GetMetadataEx", "flags other than 0 and 0x01, or no place for them");
        return nullptr;
    }
    const HandleTarget* target = TargetOf(itemHandle);
    if (target == nullptr || target->kind != HandleKind::kItem || !target->item || target->text) return nullptr;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadItemBytes(*target->item, kMetadataBytes, false);
    if (!bytes) return nullptr;
    const std::optional<std::string> text = ExifText(*bytes);
    if (!text) return nullptr;
    // Plain text in UTF-16, never HTML.
    *flags = 0;
    return GiveText(platform::DecodeUtf8(*text));
}

}  // namespace

void* XWF_GetMetadataEx(void* item, std::uint32_t* flags) {
    return Guarded<void*>(nullptr, [&] { return Metadata(item, flags); });
}

XwfBool XWF_ReleaseMem(void* buffer) {
    return Guarded<XwfBool>(0, [&]() -> XwfBool {
        {
            const std::lock_guard<std::mutex> hold(buffersLock);
            if (GivenBuffers().erase(buffer) == 1) {
                delete[] static_cast<char16_t*>(buffer);
                return 1;
            }
        }
        ReportContractFault("XWF_ReleaseMem", "a buffer that XWF_GetMetadataEx did not give, or gave and saw released");
        return 0;
    });
}
