// XWF_GetRasterImage: an opened item's picture as pixels. The item's data
// is read whole through its handle (a text opened with 0x0400 is no
// picture), decoded by its signature, scaled down to the record's maxima
// and laid out as its flags ask, in memory from VirtualAlloc, which the
// X-Tension releases with VirtualFree.
#include <cstring>
#include <vector>

#include "host/host_records.h"
#include "platform/win32.h"
#include "xthost/functions/contract_fault.h"
#include "xthost/functions/item_bytes.h"
#include "xthost/functions/xwf_support.h"
#include "xthost/pictures/raster.h"

using namespace xthost;

namespace {

// No picture of evidence is larger; a larger item is not read into memory.
constexpr std::int64_t kLargestPictureFile = std::int64_t{512} << 20;

void* RasterImage(host::RasterImageInfo* info) {
    if (info == nullptr || info->size != host::kRasterImageInfoSize) {
        ReportContractFault("XWF_GetRasterImage", "a record whose size is not 32");
        return nullptr;
    }
    if ((info->flags & ~kRasterFlags) != 0 ||
        ((info->flags & kRasterNegativeHeight) != 0 && (info->flags & kRasterBitmapHeader) == 0)) {
        ReportContractFault("XWF_GetRasterImage", "flags the host does not document");
        return nullptr;
    }
    const HandleTarget* target = TargetOf(info->item);
    if (target == nullptr || target->kind != HandleKind::kItem || !target->item || target->text) return nullptr;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadItemBytes(*target->item, kLargestPictureFile, true);
    if (!bytes) return nullptr;
    const std::optional<RgbPicture> picture = DecodePicture(*bytes);
    if (!picture) return nullptr;
    const RgbPicture shown = ScaledToFit(*picture, info->width, info->height);
    const std::vector<std::uint8_t> laidOut = LaidOut(shown, info->flags);
    void* result = VirtualAlloc(nullptr, laidOut.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (result == nullptr) return nullptr;
    std::memcpy(result, laidOut.data(), laidOut.size());
    info->width = shown.width;
    info->height = shown.height;
    info->resultSize = static_cast<std::uint32_t>(laidOut.size());
    return result;
}

}  // namespace

void* XWF_GetRasterImage(host::RasterImageInfo* info) {
    return Guarded<void*>(nullptr, [&] { return RasterImage(info); });
}
