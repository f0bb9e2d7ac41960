/*
 * Inflates a zlib stream from a file through two 64 KiB buffers without keeping its output, adding
 * each piece to a byte count and a CRC-32 until the stream ends, the input runs out or the limit
 * is passed.
 */
#include "xthost/evidence/ewf_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace xthost {

Inflated InflateSection(std::FILE* file, std::int64_t offset, std::int64_t size, std::int64_t limit) {
    Inflated result;
    result.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return result;
    constexpr std::size_t kWindow = 64 << 10;
    std::vector<Bytef> in(kWindow);
    std::vector<Bytef> out(kWindow);
    int status = Z_OK;
    std::int64_t left = size;
    // A failed seek is treated as an empty section, which comes out as not whole.
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) left = 0;
    while (status == Z_OK) {
        if (stream.avail_in == 0) {
            if (left <= 0) break;  // the stream ends before its end
            std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kWindow));
            std::size_t got = std::fread(in.data(), 1, want, file);
            if (got == 0) break;
            left -= static_cast<std::int64_t>(got);
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR) status = Z_OK;  // no progress until more input
        std::size_t made = out.size() - stream.avail_out;
        result.bytes += static_cast<std::int64_t>(made);
        result.crc = static_cast<std::uint32_t>(crc32(result.crc, out.data(), static_cast<uInt>(made)));
        // Tested after each piece, so the count passes the limit by at most 65536 bytes.
        if (result.bytes > limit) {
            result.tooLarge = true;
            break;
        }
    }
    // zlib reports the end only once the stream's Adler-32 holds; input that ran out leaves Z_OK,
    // so it does not count as whole.
    result.whole = status == Z_STREAM_END;
    inflateEnd(&stream);
    return result;
}

}  // namespace xthost
