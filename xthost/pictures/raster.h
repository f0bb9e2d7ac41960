// What XWF_GetRasterImage hands an X-Tension: a decoded picture scaled down
// to fit the maxima (proportions kept, never enlarged) and laid out as the
// flags ask: 0x01 a bitmap header first, 0x02 lines padded to 4 bytes,
// 0x04 lines bottom-up, 0x08 a negative height in the header, 0x10 each
// line's pixels in reverse order.
#pragma once

#include <cstdint>
#include <vector>

#include "xthost/pictures/picture.h"

namespace xthost {

inline constexpr std::uint32_t kRasterBitmapHeader = 0x01;
inline constexpr std::uint32_t kRasterPaddedLines = 0x02;
inline constexpr std::uint32_t kRasterBottomUp = 0x04;
inline constexpr std::uint32_t kRasterNegativeHeight = 0x08;
inline constexpr std::uint32_t kRasterReversedLines = 0x10;
inline constexpr std::uint32_t kRasterFlags = 0x1F;
// BITMAPFILEHEADER and BITMAPINFOHEADER.
inline constexpr std::size_t kRasterHeaderSize = 14 + 40;

// The picture scaled down by averaging to fit `maxWidth` x `maxHeight`; a
// maximum of 0 sets no bound.
RgbPicture ScaledToFit(const RgbPicture& picture, std::uint32_t maxWidth, std::uint32_t maxHeight);

// The picture's bytes in the layout of `flags`.
std::vector<std::uint8_t> LaidOut(const RgbPicture& picture, std::uint32_t flags);

}  // namespace xthost
