// TIFF through libtiff, read from memory into RGBA and flattened to RGB.
// libtiff's messages go nowhere: a damaged picture is simply not decoded.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "xthost/pictures/picture.h"

namespace xthost {

namespace {

struct MemoryFile {
    PictureBytes bytes;
    std::uint64_t offset = 0;
};

// Copies no more than is left: with 10 bytes held and the offset at 8, a request for 4 copies 2
// and returns 2. The end check has to come before the subtraction, which would wrap around once a
// seek has gone past the end.
tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size < 0 || file->offset >= file->bytes.size()) return 0;
    const std::uint64_t taken = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), file->bytes.size() - file->offset);
    std::memcpy(buffer, file->bytes.data() + file->offset, taken);
    file->offset += taken;
    return static_cast<tmsize_t>(taken);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    // A position past the end is let through, as ReadMemory then returns 0.
    const std::uint64_t base = whence == SEEK_CUR ? file->offset : whence == SEEK_END ? file->bytes.size() : 0;
    file->offset = base + offset;
    return file->offset;
}
int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void SilenceLibtiff() {
    // The handlers are global to libtiff, so the static's initializer sets them once, on the first
    // decode.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

}  // namespace

std::optional<RgbPicture> DecodeTiff(PictureBytes bytes) {
    SilenceLibtiff();
    // Declared before `tiff` and so destroyed after it: the callbacks use this object through the
    // handle until TIFFClose is done.
    MemoryFile file{bytes};
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("picture", "rm", &file, ReadMemory, WriteNothing,
                                                                SeekMemory, CloseNothing, SizeOf, nullptr, nullptr));
    if (!tiff) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    // The size comes from the file itself, so it is checked before anything is allocated from it.
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || !AcceptableSize(width, height))
        return std::nullopt;
    std::vector<std::uint32_t> rgba(std::size_t{width} * height);
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, rgba.data(), ORIENTATION_TOPLEFT, 0) != 1)
        return std::nullopt;
    RgbPicture picture = BlankPicture(width, height);
    // libtiff packs each pixel into one 32-bit value, which its macros take apart. Pixel 2 fills
    // bytes 6, 7 and 8; the alpha value is dropped, not blended.
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        picture.pixels[i * 3] = static_cast<std::uint8_t>(TIFFGetR(rgba[i]));
        picture.pixels[i * 3 + 1] = static_cast<std::uint8_t>(TIFFGetG(rgba[i]));
        picture.pixels[i * 3 + 2] = static_cast<std::uint8_t>(TIFFGetB(rgba[i]));
    }
    return picture;
}

}  // namespace xthost
