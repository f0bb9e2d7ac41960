#include "host/opened_items.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "host/optional_host_functions.h"

namespace host {
namespace {

std::mutex lock;
// In the order of opening, so that they are closed in that order.
std::vector<Handle> opened;

}  // namespace

void RememberOpenedItem(Handle item) {
    if (item == nullptr) return;
    std::lock_guard guard(lock);
    opened.push_back(item);
}

bool ForgetOpenedItem(Handle item) noexcept {
    std::lock_guard guard(lock);
    const auto found = std::find(opened.begin(), opened.end(), item);
    if (found == opened.end()) return false;
    opened.erase(found);
    return true;
}

void CloseOpenedItems() noexcept {
    std::vector<Handle> closing;
    {
        std::lock_guard guard(lock);
        closing.swap(opened);
    }
    // A handle is only ever listed when XWF_Close was found too.
    if (optionalFunctions.XWF_Close == nullptr) return;
    for (Handle item : closing) optionalFunctions.XWF_Close(item);
}

void DiscardOpenedItems() noexcept {
    std::lock_guard guard(lock);
    opened.clear();
}

}  // namespace host
