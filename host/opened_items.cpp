#include "host/opened_items.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/optional_host_functions.h"

namespace host {
namespace {

// In the order of opening, so that they are closed in that order. Every
// change is made by an xwf function or an entry point, with the
// interpreter's lock held, so the list needs no lock of its own.
std::vector<Handle> opened;

}  // namespace

void RememberOpenedItem(Handle item) {
    if (item == nullptr) return;
    opened.push_back(item);
}

bool ForgetOpenedItem(Handle item) noexcept {
    // The handle closed is most often the one opened last: searched from
    // the end, a script that opens and closes one item at a time costs one
    // comparison however many it left open.
    const auto found = std::find(opened.rbegin(), opened.rend(), item);
    if (found == opened.rend()) return false;
    opened.erase(std::next(found).base());
    return true;
}

void CloseOpenedItems() noexcept {
    std::vector<Handle> closing;
    closing.swap(opened);
    // A handle is only ever listed when XWF_Close was found too.
    if (optionalFunctions.XWF_Close == nullptr) return;
    for (Handle item : closing) optionalFunctions.XWF_Close(item);
}

void DiscardOpenedItems() noexcept { opened.clear(); }

}  // namespace host
