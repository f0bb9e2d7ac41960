// Items opened for reading: OpenItem and Close, which keep the handles a
// script opened so that each is closed exactly once (host/opened_items.h),
// the size of a volume or an open item, and the text of an item read in one
// call. XWF_OpenItem and XWF_Close are optional host functions: without
// them these functions raise NotImplementedError.
#include <algorithm>
#include <string>

#include "host/host_functions.h"
#include "host/opened_items.h"
#include "host/optional_host_functions.h"
#include "text/py_ref.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"
#include "xwf/open_item_flags.h"
#include "xwf/optional_host_function.h"

using namespace xwf;

namespace {

// Both are needed: what is opened must be closed again.
bool HostOpensItems() {
    return HostHas(host::optionalFunctions.XWF_OpenItem, "XWF_OpenItem") &&
           HostHas(host::optionalFunctions.XWF_Close, "XWF_Close");
}

// Selectors of XWF_GetSize.
constexpr std::int32_t kLogicalSizeSelector = 1;
constexpr std::int32_t kLastSizeSelector = 2;

void* SizeSelector(std::int32_t which) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(which)); }

// The text is read in pieces, so that a host that names a huge size fails
// at its first short read instead of costing the memory it named.
constexpr std::uint32_t kTextPiece = 1 << 20;

// An item opened for GetItemText only, closed when it goes out of scope.
class TextHandle {
public:
    explicit TextHandle(host::Handle item) : item_(item) {}
    TextHandle(const TextHandle&) = delete;
    TextHandle& operator=(const TextHandle&) = delete;
    ~TextHandle() { host::optionalFunctions.XWF_Close(item_); }
    host::Handle get() const { return item_; }

private:
    host::Handle item_;
};

// All `size` bytes of an open text; null with OSError when the host hands
// fewer, or with MemoryError.
PyObject* ReadWhole(host::Handle item, std::int32_t itemId, std::int64_t size) {
    if (size < 0 || static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(PY_SSIZE_T_MAX)) {
        PyErr_Format(PyExc_OSError, "GetItemText: the host gave the size %lld for the text of item %ld",
                     static_cast<long long>(size), static_cast<long>(itemId));
        return nullptr;
    }
    std::string bytes;
    while (static_cast<std::int64_t>(bytes.size()) < size) {
        const std::int64_t offset = static_cast<std::int64_t>(bytes.size());
        const std::uint32_t asked = static_cast<std::uint32_t>(std::min<std::int64_t>(size - offset, kTextPiece));
        bytes.resize(bytes.size() + asked);
        std::uint8_t* piece = reinterpret_cast<std::uint8_t*>(bytes.data()) + offset;
        // A host that claims more than it was asked for has still written at most that.
        const std::uint32_t got = std::min(host::functions.XWF_Read(item, offset, piece, asked), asked);
        bytes.resize(static_cast<std::size_t>(offset) + got);
        if (got < asked) {
            PyErr_Format(PyExc_OSError, "GetItemText: the host read %lld of the %lld bytes of the text of item %ld",
                         static_cast<long long>(bytes.size()), static_cast<long long>(size),
                         static_cast<long>(itemId));
            return nullptr;
        }
    }
    // A byte-order mark is no part of the text; anything but UTF-8 is an
    // error rather than text changed in silence.
    const std::size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    return PyUnicode_DecodeUTF8(bytes.data() + start, static_cast<Py_ssize_t>(bytes.size() - start), "strict");
}

}  // namespace

PyObject* xwf_OpenItem(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, ItemId, OptionalInt32>(
        args, count, "OpenItem", [](host::Handle volume, std::int32_t itemId, std::int32_t flags) -> PyObject* {
            if (!HostOpensItems() || !CheckOpenItemFlags("OpenItem", flags)) return nullptr;
            const host::Handle item =
                host::optionalFunctions.XWF_OpenItem(volume, itemId, static_cast<std::uint32_t>(flags));
            // Listed before the int is made: should that fail, the handle is
            // still closed when the operation ends.
            host::RememberOpenedItem(item);
            return FromHandle(item);
        });
}

PyObject* xwf_Close(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Handle>(args, count, "Close", [](host::Handle item) -> PyObject* {
        if (!HostOpensItems()) return nullptr;
        if (!host::ForgetOpenedItem(item)) {
            PyErr_Format(PyExc_ValueError, "Close: %lld is no handle that OpenItem opened and that is still open",
                         static_cast<long long>(reinterpret_cast<std::intptr_t>(item)));
            return nullptr;
        }
        host::optionalFunctions.XWF_Close(item);
        return NoResult();
    });
}

PyObject* xwf_GetSize(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, OptionalInt32>(
        args, count, "GetSize", [](host::Handle volumeOrItem, std::int32_t which) -> PyObject* {
            if (which < 0 || which > kLastSizeSelector) {
                PyErr_Format(PyExc_ValueError, "GetSize: which must be 0, 1 or 2, not %ld", static_cast<long>(which));
                return nullptr;
            }
            return FromSigned64(host::functions.XWF_GetSize(volumeOrItem, SizeSelector(which)));
        });
}

PyObject* xwf_GetItemText(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, ItemId, OptionalInt32>(
        args, count, "GetItemText", [](host::Handle volume, std::int32_t itemId, std::int32_t flags) -> PyObject* {
            // Other conversions than to UTF-8 would not give UTF-8.
            constexpr std::uint32_t kOtherConversions = open_item::kAsPdf | open_item::kTextUtf16;
            if (!HostOpensItems() || !CheckOpenItemFlags("GetItemText", flags, kOtherConversions)) return nullptr;
            const std::uint32_t openFlags = static_cast<std::uint32_t>(flags) | open_item::kTextUtf8;
            const host::Handle opened = host::optionalFunctions.XWF_OpenItem(volume, itemId, openFlags);
            // An item without text cannot be opened as text.
            if (opened == nullptr) return NewNone();
            const TextHandle item(opened);
            const std::int64_t size =
                host::functions.XWF_GetSize(item.get(), SizeSelector(kLogicalSizeSelector));
            return ReadWhole(item.get(), itemId, size);
        });
}
