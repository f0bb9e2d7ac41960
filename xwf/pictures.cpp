// A picture as pixels: GetRasterImage asks the host to decode an open item
// into 24-bit RGB, copies the result at once and releases the host's buffer
// the only way the host allows, VirtualFree. A size that does not fit the
// picture the host describes is never read.
#include <cstdint>

#include "host/host_functions.h"
#include "host/host_records.h"
#include "platform/win32.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The layout flags: 0x01 a bitmap header first, 0x02 lines padded to 4
// bytes, 0x04 bottom-up, 0x08 a negative height in the header (with 0x01
// only), 0x10 each line's pixels reversed.
constexpr std::uint32_t kBitmapHeader = 0x01;
constexpr std::uint32_t kPaddedLines = 0x02;
constexpr std::uint32_t kNegativeHeight = 0x08;
constexpr std::uint32_t kRasterFlags = 0x1F;
// The most a bitmap header can take: BITMAPFILEHEADER and BITMAPINFOHEADER.
constexpr std::uint64_t kLargestBitmapHeader = 14 + 40;

// Releases the host's pixel buffer when the copy is done or failed.
class HostPixels {
public:
    explicit HostPixels(void* pixels) : pixels_(pixels) {}
    HostPixels(const HostPixels&) = delete;
    HostPixels& operator=(const HostPixels&) = delete;
    ~HostPixels() {
        if (pixels_ != nullptr) VirtualFree(pixels_, 0, MEM_RELEASE);
    }
    const char* bytes() const { return static_cast<const char*>(pixels_); }

private:
    void* pixels_;
};

bool CheckFlags(std::int32_t flags) {
    const std::uint32_t bits = static_cast<std::uint32_t>(flags);
    if ((bits & ~kRasterFlags) != 0) {
        PyErr_Format(PyExc_ValueError, "GetRasterImage: flags 0x%x are not a picture's: use a sum of 0x01, 0x02, "
                     "0x04, 0x08 and 0x10", static_cast<unsigned>(bits & ~kRasterFlags));
        return false;
    }
    if ((bits & kNegativeHeight) != 0 && (bits & kBitmapHeader) == 0) {
        PyErr_SetString(PyExc_ValueError, "GetRasterImage: flag 0x08 (a negative height) needs 0x01 (the header)");
        return false;
    }
    return true;
}

bool CheckMaximum(const char* name, std::int32_t value) {
    if (value >= 0) return true;
    PyErr_Format(PyExc_ValueError, "GetRasterImage: %s cannot be negative, not %d", name, value);
    return false;
}

// Whether `size` bytes are what a picture of the given dimensions takes in
// the layout the flags ask for, a header of up to 54 bytes allowed.
bool SizeFits(std::uint64_t size, std::uint32_t width, std::uint32_t height, std::uint32_t flags) {
    std::uint64_t line = std::uint64_t{width} * 3;
    if ((flags & kPaddedLines) != 0) line = (line + 3) & ~std::uint64_t{3};
    const std::uint64_t pixels = line * height;
    const std::uint64_t header = (flags & kBitmapHeader) != 0 ? kLargestBitmapHeader : 0;
    return size >= pixels && size <= pixels + header;
}

}  // namespace

PyObject* xwf_GetRasterImage(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, GuardedHandle, OptionalInt32, OptionalInt32, OptionalInt32>(
        args, count, "GetRasterImage",
        [](std::int32_t itemId, host::Handle item, std::int32_t maxWidth, std::int32_t maxHeight,
           std::int32_t flags) -> PyObject* {
            if (item == nullptr) {
                PyErr_SetString(PyExc_ValueError, "GetRasterImage: hItem 0 is no open item: use OpenItem's handle");
                return nullptr;
            }
            if (!CheckMaximum("maxWidth", maxWidth) || !CheckMaximum("maxHeight", maxHeight) || !CheckFlags(flags))
                return nullptr;
            host::RasterImageInfo info{};
            info.size = host::kRasterImageInfoSize;
            info.itemId = itemId;
            info.item = item;
            info.flags = static_cast<std::uint32_t>(flags);
            info.width = static_cast<std::uint32_t>(maxWidth);
            info.height = static_cast<std::uint32_t>(maxHeight);
            const HostPixels pixels(host::functions.XWF_GetRasterImage(&info));
            if (pixels.bytes() == nullptr) return NewNone();
            // The layout asked for, whatever the host left in the record's flags.
            const std::uint32_t layout = static_cast<std::uint32_t>(flags);
            if (!SizeFits(info.resultSize, info.width, info.height, layout)) {
                return PyErr_Format(PyExc_OSError,
                                    "GetRasterImage: the host gave %lu bytes for a picture of %lu x %lu pixels "
                                    "(flags 0x%x); they were not read",
                                    static_cast<unsigned long>(info.resultSize), static_cast<unsigned long>(info.width),
                                    static_cast<unsigned long>(info.height), static_cast<unsigned>(layout));
            }
            return Pack(FromUnsigned32(info.width), FromUnsigned32(info.height),
                        PyBytes_FromStringAndSize(pixels.bytes(), static_cast<Py_ssize_t>(info.resultSize)));
        });
}
