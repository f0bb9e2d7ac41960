// JPEG through libjpeg-turbo. libjpeg reports errors by calling a function
// that must not return: it jumps back here, out of C frames only, and the
// picture being filled lives in the caller's frame.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "xthost/pictures/picture.h"

namespace xthost {

namespace {

struct JumpingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<JumpingErrors*>(decoder->err)->jump, 1);
}

// Warnings of damaged data go nowhere: the run's report is the caller's.
void Silent(j_common_ptr) {}

// CMYK as Adobe writes it (inverted) or plain, to RGB.
void CmykLineToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, std::uint32_t width, bool inverted) {
    for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        const unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        const unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        rgb[0] = static_cast<std::uint8_t>(c * k / 255);
        rgb[1] = static_cast<std::uint8_t>(m * k / 255);
        rgb[2] = static_cast<std::uint8_t>(y * k / 255);
    }
}

// Fills `picture`; false when libjpeg gave up.
bool DecodeInto(PictureBytes bytes, RgbPicture* picture, std::vector<JSAMPLE>* line) {
    jpeg_decompress_struct decoder{};
    JumpingErrors errors{};
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = Silent;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!AcceptableSize(decoder.image_width, decoder.image_height)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_start_decompress(&decoder);
    *picture = BlankPicture(decoder.output_width, decoder.output_height);
    line->assign(std::size_t{decoder.output_width} * static_cast<std::size_t>(decoder.output_components), 0);
    while (decoder.output_scanline < decoder.output_height) {
        std::uint8_t* out = picture->pixels.data() + std::size_t{decoder.output_scanline} * decoder.output_width * 3;
        JSAMPROW row = cmyk ? line->data() : out;
        if (jpeg_read_scanlines(&decoder, &row, 1) != 1) break;
        if (cmyk) CmykLineToRgb(line->data(), out, decoder.output_width, decoder.saw_Adobe_marker != 0);
    }
    // What a truncated file lacks stays black, as viewers show it.
    jpeg_abort_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

}  // namespace

std::optional<RgbPicture> DecodeJpeg(PictureBytes bytes) {
    RgbPicture picture;
    std::vector<JSAMPLE> line;
    if (!DecodeInto(bytes, &picture, &line)) return std::nullopt;
    return picture;
}

}  // namespace xthost
