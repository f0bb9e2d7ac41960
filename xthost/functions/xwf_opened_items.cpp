// XWF_OpenItem and XWF_Close: items of a volume's snapshot opened for the
// X-Tension through the same data path as XT_ProcessItemEx's handle; as
// its text with 0x0400 (UTF-8) and 0x0800 (UTF-16LE), with its slack with
// 0x0001. A Close of a handle that XWF_OpenItem did not give out, or gave
// out and saw closed already, breaks the interface's contract: xthost says
// so on standard error.
#include <cinttypes>
#include <cstdio>

#include "xthost/evidence/item_text.h"
#include "xthost/functions/contract_fault.h"
#include "xthost/functions/handle_not_open.h"
#include "xthost/functions/xwf_support.h"

using namespace xthost;

namespace {

namespace open_flag {
constexpr std::uint32_t kIncludeSlack = 0x0001;
constexpr std::uint32_t kAlternativeData = 0x0010;
constexpr std::uint32_t kAsPdf = 0x0200;
constexpr std::uint32_t kTextUtf8 = 0x0400;
constexpr std::uint32_t kTextUtf16 = 0x0800;
constexpr std::uint32_t kByteOrderMark = 0x1000;
}  // namespace open_flag

void ReportCloseFault(const char* what, void* handle) {
    char fault[160];
    std::snprintf(fault, sizeof fault, "%s (0x%" PRIxPTR ")", what, reinterpret_cast<std::uintptr_t>(handle));
    ReportContractFault("XWF_Close", fault);
}

void* Open(void* volumeHandle, std::int32_t itemId, std::uint32_t flags, const void* caller) {
    const HandleTarget* target = OpenTargetOf(volumeHandle, "XWF_OpenItem", caller);
    if (target == nullptr || target->kind != HandleKind::kVolume) return nullptr;
    // No alternative data and no PDF conversion here: the host fails such
    // opens. Preferring alternative data (0x0008) falls back to the data.
    if ((flags & (open_flag::kAlternativeData | open_flag::kAsPdf)) != 0) return nullptr;
    const bool utf8 = (flags & open_flag::kTextUtf8) != 0;
    const bool utf16 = (flags & open_flag::kTextUtf16) != 0;
    if (utf8 && utf16) return nullptr;
    const bool asText = utf8 || utf16;
    std::unique_ptr<ItemData> data =
        ItemData::Open(*target->volume, itemId, !asText && (flags & open_flag::kIncludeSlack) != 0);
    if (!data) return nullptr;
    std::optional<std::string> text;
    if (asText) {
        text = ExtractText(*data, utf8 ? TextForm::kUtf8 : TextForm::kUtf16Le,
                           (flags & open_flag::kByteOrderMark) != 0);
        // An item without text cannot be opened as text.
        if (!text) return nullptr;
    }
    return Host::Instance().Handles().OpenForExtension(std::move(data), std::move(text));
}

}  // namespace

void* XWF_OpenItem(void* volume, std::int32_t itemId, std::uint32_t flags) {
    const void* caller = __builtin_return_address(0);
    return Guarded<void*>(nullptr, [&] { return Open(volume, itemId, flags, caller); });
}

void XWF_Close(void* volumeOrItem) {
    Guarded([&] {
        const HandleTarget* target = TargetOf(volumeOrItem);
        // A volume from XWF_OpenEvObj may be closed so; it stays open for the run.
        if (target != nullptr && target->kind == HandleKind::kVolume) return;
        switch (Host::Instance().Handles().CloseForExtension(volumeOrItem)) {
            case HandleTable::CloseResult::kClosed: break;
            case HandleTable::CloseResult::kHostOwned:
                ReportCloseFault("a handle the host owns (the evidence, or XT_ProcessItemEx's item)", volumeOrItem);
                break;
            case HandleTable::CloseResult::kNotOpen:
                ReportCloseFault("a handle that is not open (closed already, or never given out)", volumeOrItem);
                break;
        }
    });
}
