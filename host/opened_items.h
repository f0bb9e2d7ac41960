// The item handles that scripts opened with XWF_OpenItem and have not
// closed. Quillon closes each of them exactly once: when a script closes it,
// or when the operation ends with the handle still open. A handle that is
// not listed here (the host's own item and volume handles among them) is
// never passed to XWF_Close.
#pragma once

#include "host/host_function_types.h"

namespace host {

// Lists a handle that XWF_OpenItem gave out (a null one is not listed).
void RememberOpenedItem(Handle item);
// Removes a listed handle and returns true; false when it is not listed.
bool ForgetOpenedItem(Handle item) noexcept;
// Closes every listed handle through XWF_Close and empties the list.
void CloseOpenedItems() noexcept;
// Empties the list without closing anything (a new start-up: the handles of
// an earlier run mean nothing now).
void DiscardOpenedItems() noexcept;

}  // namespace host
