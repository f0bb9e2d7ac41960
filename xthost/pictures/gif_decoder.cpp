// GIF through giflib: the first frame on the logical screen, read line by
// line so that a frame's size is checked before anything is allocated for
// it. Transparent pixels show the screen's background colour.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "xthost/pictures/picture.h"

namespace xthost {

namespace {

// The giflib input position; offset stays at or below the size of bytes, which ReadMemory relies
// on when it subtracts.
struct MemoryReader {
    PictureBytes bytes;
    std::size_t offset = 0;
};

// Called by giflib for its input. It hands over what is left when less than count remains, and
// giflib takes the short count as a read error. A negative count is treated as 0.
int ReadMemory(GifFileType* file, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    const std::size_t available = reader->bytes.size() - reader->offset;
    const std::size_t taken = std::min(available, static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(buffer, reader->bytes.data() + reader->offset, taken);
    reader->offset += taken;
    return static_cast<int>(taken);
}

struct GifCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        DGifCloseFile(file, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The transparent index of the graphic control extension, -1 for none.
int TransparentIndex(GifFileType* file) {
    int transparent = -1;
    int code = 0;
    GifByteType* extension = nullptr;
    // -2 reports a read error, kept apart from -1 because a file without transparency is still
    // decoded.
    if (DGifGetExtension(file, &code, &extension) == GIF_ERROR) return -2;
    // Walks every sub-block up to the null that ends the extension, even once the index is found,
    // so that giflib stands at the next record afterwards.
    while (extension != nullptr) {
        // The first byte of a sub-block is its length; a graphic control block needs 4 bytes after
        // it.
        if (code == GRAPHICS_EXT_FUNC_CODE && extension[0] >= 4) {
            GraphicsControlBlock block{};
            if (DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK)
                transparent = block.TransparentColor;
        }
        if (DGifGetExtensionNext(file, &extension) == GIF_ERROR) return -2;
    }
    return transparent;
}

// The order of an interlaced frame's lines: every 8th from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1.
std::vector<std::uint32_t> LineOrder(std::uint32_t height, bool interlaced) {
    std::vector<std::uint32_t> order;
    order.reserve(height);
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // For a height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Each line
    // appears exactly once.
    const std::uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (std::uint32_t y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    return order;
}

}  // namespace

std::optional<RgbPicture> DecodeGif(PictureBytes bytes) {
    // Declared before file because giflib keeps a pointer to it: locals are destroyed in reverse
    // order, so the reader outlives the decoder.
    MemoryReader reader{bytes};
    int error = 0;
    const GifFile file(DGifOpen(&reader, ReadMemory, &error));
    // A negative dimension would turn into a huge unsigned value, which AcceptableSize refuses as
    // well.
    if (!file || !AcceptableSize(static_cast<std::uint64_t>(file->SWidth), static_cast<std::uint64_t>(file->SHeight)))
        return std::nullopt;
    int transparent = -1;
    // Reads records until the first image descriptor, after which giflib is placed at that frame's
    // pixel data. A file that ends before any image gives nothing.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.get(), &record) == GIF_ERROR) return std::nullopt;
        if (record == TERMINATE_RECORD_TYPE) return std::nullopt;
        if (record == EXTENSION_RECORD_TYPE) {
            transparent = TransparentIndex(file.get());
            if (transparent == -2) return std::nullopt;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(file.get()) == GIF_ERROR) return std::nullopt;
        break;
    }
    const GifImageDesc& frame = file->Image;
    // A frame's own colours take precedence over the screen's; with neither, indexes have no
    // meaning and the file is refused.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : file->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return std::nullopt;
    RgbPicture picture = BlankPicture(static_cast<std::uint32_t>(file->SWidth), static_cast<std::uint32_t>(file->SHeight));
    // The screen's background, where the frame does not reach or is transparent.
    if (file->SColorMap != nullptr && file->SBackGroundColor >= 0 && file->SBackGroundColor < file->SColorMap->ColorCount) {
        const GifColorType background = file->SColorMap->Colors[file->SBackGroundColor];
        for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
            picture.pixels[i] = background.Red;
            picture.pixels[i + 1] = background.Green;
            picture.pixels[i + 2] = background.Blue;
        }
    }
    const std::uint32_t width = static_cast<std::uint32_t>(frame.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(frame.Height);
    // A frame must fit in the screen that it is placed on.
    if (!AcceptableSize(width, height) || std::uint64_t{static_cast<std::uint32_t>(frame.Left)} + width > picture.width ||
        std::uint64_t{static_cast<std::uint32_t>(frame.Top)} + height > picture.height)
        return std::nullopt;
    std::vector<GifPixelType> line(width);
    for (const std::uint32_t y : LineOrder(height, frame.Interlace)) {
        // giflib delivers lines in the order stored, so y only says where each one belongs. An
        // error part-way discards the whole picture.
        if (DGifGetLine(file.get(), line.data(), static_cast<int>(width)) == GIF_ERROR) return std::nullopt;
        std::uint8_t* out = picture.pixels.data() +
                            (std::size_t{static_cast<std::uint32_t>(frame.Top) + y} * picture.width +
                             static_cast<std::uint32_t>(frame.Left)) * 3;
        for (std::uint32_t x = 0; x < width; ++x, out += 3) {
            const int index = line[x];
            // Skipped pixels keep the background filled in earlier; an index beyond the colour map
            // is treated like a transparent one.
            if (index == transparent || index >= colours->ColorCount) continue;
            out[0] = colours->Colors[index].Red;
            out[1] = colours->Colors[index].Green;
            out[2] = colours->Colors[index].Blue;
        }
    }
    return picture;
}

}  // namespace xthost
