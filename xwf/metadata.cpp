// The metadata that the host extracts from an opened item, as its Details
// view shows it: UTF-16 text, or ASCII HTML. The buffer is the caller's to
// release with XWF_ReleaseMem, always, whatever came of reading it.
#include <cstdint>
#include <cstring>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// In: 0 everything, 0x01 only what the Metadata column shows.
constexpr std::uint32_t kColumnOnly = 0x01;
// Out: 0x01 the buffer holds ASCII HTML; any of the top eight bits: the
// buffer must not be read, only released.
constexpr std::uint32_t kHtml = 0x01;
constexpr std::uint32_t kDoNotRead = 0xFF000000;
// No metadata text comes near this; a text without its NUL ends here.
constexpr std::size_t kLongestText = std::size_t{1} << 24;

class HostMetadata {
public:
    explicit HostMetadata(void* buffer) : buffer_(buffer) {}
    HostMetadata(const HostMetadata&) = delete;
    HostMetadata& operator=(const HostMetadata&) = delete;
    ~HostMetadata() {
        if (buffer_ != nullptr) host::functions.XWF_ReleaseMem(buffer_);
    }
    const void* get() const { return buffer_; }

private:
    void* buffer_;
};

PyObject* FromAsciiHtml(const char* text) {
    const std::size_t length = strnlen(text, kLongestText);
    // ASCII as the host promises; a byte above 0x7F is shown, not raised.
    return PyUnicode_DecodeLatin1(text, static_cast<Py_ssize_t>(length), nullptr);
}

PyObject* FromUtf16Text(const char16_t* text) { return FromUtf16(text, BoundedTextUnits(text, kLongestText)); }

}  // namespace

PyObject* xwf_GetMetadataEx(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, OptionalInt32>(
        args, count, "GetMetadataEx", [](host::Handle item, std::int32_t flags) -> PyObject* {
            if (item == nullptr) {
                PyErr_SetString(PyExc_ValueError, "GetMetadataEx: hItem 0 is no open item: use OpenItem's handle");
                return nullptr;
            }
            if ((static_cast<std::uint32_t>(flags) & ~kColumnOnly) != 0) {
                return PyErr_Format(PyExc_ValueError, "GetMetadataEx: flags must be 0 or 0x01, not 0x%x",
                                    static_cast<unsigned>(flags));
            }
            std::uint32_t answer = static_cast<std::uint32_t>(flags);
            const HostMetadata metadata(host::functions.XWF_GetMetadataEx(item, &answer));
            if (metadata.get() == nullptr || (answer & kDoNotRead) != 0) return NewNone();
            // The column's text is always UTF-16, whatever the flags say.
            const bool html = (answer & kHtml) != 0 && (flags & kColumnOnly) == 0;
            PyObject* text = html ? FromAsciiHtml(static_cast<const char*>(metadata.get()))
                                  : FromUtf16Text(static_cast<const char16_t*>(metadata.get()));
            return Pack(text, PyBool_FromLong(html));
        });
}
