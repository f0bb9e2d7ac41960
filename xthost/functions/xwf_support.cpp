/*
 * Turns the raw text pointers, item ids and handles that XWF_* functions receive into bounded text
 * views and host objects, looked up in the one Host instance.
 */
#include "xthost/functions/xwf_support.h"

#include "xthost/text.h"

namespace xthost {

std::u16string_view TextArgument(const char16_t* text) {
    return std::u16string_view(text != nullptr ? text : u"", BoundedLength(text, kMaxTextUnits));
}

Volume* CurrentVolume() { return Host::Instance().Current(); }

Item* CurrentItem(std::int32_t id) {
    Volume* volume = CurrentVolume();
    return volume != nullptr ? volume->Snapshot().Find(id) : nullptr;
}

const HandleTarget* TargetOf(void* handle) { return Host::Instance().Handles().Find(handle); }

}  // namespace xthost
