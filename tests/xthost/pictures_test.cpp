// The reference host's pictures: every format and variant it reads against
// the pixels it must give, damaged and hostile files that must give nothing
// (and never a fault), scaling and the layouts of XWF_GetRasterImage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "xthost/pictures/picture.h"
#include "xthost/pictures/raster.h"

namespace {

using xthost::RgbPicture;

// A file that cannot be opened gives an empty vector, just as an empty file does, so only a later
// check on the content tells the two apart from a good one.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One line of the manifest. Both names are relative to XTHOST_PICTURES_DIR, and the tolerance is
// the largest difference allowed in a single byte of the pixels.
struct Sample {
    std::string file;
    std::uint32_t width = 0, height = 0;
    std::string expected;
    int tolerance = 0;
};

// Fields are split at white space, so a file name cannot hold a space. Reading stops at the first
// field that does not fit its type, and a manifest that cannot be opened gives an empty list.
std::vector<Sample> Manifest() {
    std::ifstream in(std::string(XTHOST_PICTURES_DIR) + "/manifest.txt");
    std::vector<Sample> samples;
    Sample sample;
    while (in >> sample.file >> sample.width >> sample.height >> sample.expected >> sample.tolerance)
        samples.push_back(sample);
    return samples;
}

std::string Path(const std::string& name) { return std::string(XTHOST_PICTURES_DIR) + "/" + name; }

TEST(Pictures, EveryFormatAndVariantGivesItsPixels) {
    const std::vector<Sample> samples = Manifest();
    // An empty manifest would otherwise let the loop below run zero times and the test pass.
    ASSERT_GE(samples.size(), 14u) << "the picture generator wrote no manifest";
    for (const Sample& sample : samples) {
        const std::vector<std::uint8_t> bytes = ReadFile(Path(sample.file));
        const std::vector<std::uint8_t> expected = ReadFile(Path(sample.expected));
        const std::optional<RgbPicture> picture = xthost::DecodePicture(bytes);
        ASSERT_TRUE(picture) << sample.file;
        EXPECT_EQ(picture->width, sample.width) << sample.file;
        EXPECT_EQ(picture->height, sample.height) << sample.file;
        // Fatal, because the loop below indexes the picture up to the size of the expected data.
        ASSERT_EQ(picture->pixels.size(), expected.size()) << sample.file;
        // One verdict for the whole picture instead of one failure per byte. A byte of 3 where 5
        // is expected differs by -2, counts as 2, and passes with a tolerance of 2 or more.
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(int{picture->pixels[i]} - int{expected[i]}));
        EXPECT_LE(worst, sample.tolerance) << sample.file;
    }
}

// Cut, damaged and lying files: nothing, or a picture of the dimensions
// the file claims, never a read out of bounds (the sanitizers see that).
TEST(Pictures, DamagedFilesGiveNothingOrTheirClaimedSizeAndNeverAFault) {
    for (const Sample& sample : Manifest()) {
        const std::vector<std::uint8_t> whole = ReadFile(Path(sample.file));
        // The cuts are 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on. The start of the file
        // is tried at close steps, and later steps grow by about an eighth so that long files need
        // few decodes.
        for (std::size_t cut = 0; cut < whole.size(); cut += 1 + cut / 8) {
            // A copy in memory of its own, not a view of the whole file: a read past the cut then
            // leaves the allocation, where an address sanitizer can notice it.
            const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            const std::optional<RgbPicture> picture = xthost::DecodePicture(part);
            if (picture) {
                // Widening the width first makes the whole product a size_t, so it cannot wrap at
                // 32 bits. A pixel takes three bytes.
                EXPECT_EQ(picture->pixels.size(), std::size_t{picture->width} * picture->height * 3) << sample.file;
            }
        }
        std::vector<std::uint8_t> flipped = whole;
        for (std::size_t at = 0; at < flipped.size(); at += 7) {
            // The same XOR after the decode restores the byte, so each decode sees a file with a
            // single damaged byte.
            flipped[at] ^= 0x5A;
            const std::optional<RgbPicture> picture = xthost::DecodePicture(flipped);
            if (picture) {
                EXPECT_EQ(picture->pixels.size(), std::size_t{picture->width} * picture->height * 3);
            }
            flipped[at] ^= 0x5A;
        }
    }
}

TEST(Pictures, UnknownAndOversizedPicturesGiveNothing) {
    const std::vector<std::uint8_t> fake = ReadFile(Path("fake.jpg"));
    EXPECT_FALSE(xthost::DecodePicture(fake));
    EXPECT_FALSE(xthost::DecodePicture({}));
    const std::string text = "plain text, no picture";
    EXPECT_FALSE(xthost::DecodePicture({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    // A bitmap that claims 100,000 x 100,000 pixels is refused before anything is allocated.
    std::vector<std::uint8_t> huge = ReadFile(Path("pattern.bmp"));
    // The loop below writes to bytes 18 to 25, so the file must reach that far.
    ASSERT_GT(huge.size(), 26u);
    // A bitmap keeps its width at 18 and its height at 22, four bytes each with the lowest first:
    // A0 86 01 00 is 0x000186A0, which is 100,000.
    for (const std::size_t at : {18, 22}) {
        huge[at] = 0xA0;
        huge[at + 1] = 0x86;
        huge[at + 2] = 0x01;
        huge[at + 3] = 0x00;
    }
    EXPECT_FALSE(xthost::DecodePicture(huge));
    // A side of zero is refused. The limit lies somewhere from 100 million pixels, still accepted,
    // to 10 billion.
    EXPECT_FALSE(xthost::AcceptableSize(0, 5));
    EXPECT_FALSE(xthost::AcceptableSize(100'000, 100'000));
    EXPECT_TRUE(xthost::AcceptableSize(10'000, 10'000));
}

// Counts the bytes 1, 2, 3 and on, wrapping to 0 at the 256th, so in a small picture a misplaced
// byte shows by its value.
RgbPicture Numbered(std::uint32_t width, std::uint32_t height) {
    RgbPicture picture = xthost::BlankPicture(width, height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<std::uint8_t>(i + 1);
    return picture;
}

TEST(Pictures, ScalingKeepsProportionsAveragesAndNeverEnlarges) {
    struct Case {
        std::uint32_t width, height, maxWidth, maxHeight, expectedWidth, expectedHeight;
    };
    // A maximum of 0 sets no limit on that side: 100 x 50 with only a height of 10 becomes 20 x
    // 10. With two limits the tighter one rules, and a side never falls below 1, as 1000 x 1 shows
    // at a width of 10.
    const std::vector<Case> cases = {
        {100, 50, 10, 0, 10, 5},  {100, 50, 0, 10, 20, 10}, {100, 50, 10, 10, 10, 5},
        {50, 100, 10, 10, 5, 10}, {4, 4, 10, 10, 4, 4},     {4, 4, 0, 0, 4, 4},
        {1000, 1, 10, 0, 10, 1},  {3, 2, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const RgbPicture scaled = xthost::ScaledToFit(Numbered(c.width, c.height), c.maxWidth, c.maxHeight);
        EXPECT_EQ(scaled.width, c.expectedWidth) << c.width << "x" << c.height << " into " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(scaled.height, c.expectedHeight) << c.width << "x" << c.height << " into " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(scaled.pixels.size(), std::size_t{scaled.width} * scaled.height * 3);
    }
    // 4 x 2 into 2 x 1: each pixel the rounded mean of a 2 x 2 block.
    RgbPicture picture = xthost::BlankPicture(4, 2);
    const std::uint8_t values[] = {0, 10, 100, 200, 2, 12, 102, 202};
    // Only the first byte of each pixel is set, hence the step of 3. The results below are
    // therefore read at 0 and 3.
    for (int i = 0; i < 8; ++i) picture.pixels[static_cast<std::size_t>(i) * 3] = values[i];
    const RgbPicture scaled = xthost::ScaledToFit(picture, 2, 0);
    ASSERT_EQ(scaled.width, 2u);
    ASSERT_EQ(scaled.height, 1u);
    EXPECT_EQ(scaled.pixels[0], 6);    // (0 + 10 + 2 + 12) / 4
    EXPECT_EQ(scaled.pixels[3], 151);  // (100 + 200 + 102 + 202) / 4
}

TEST(Pictures, LayoutsFollowTheFlags) {
    // Three pixels a line, two lines: 1..9 and 10..18.
    const RgbPicture picture = Numbered(3, 2);
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(xthost::LaidOut(picture, 0), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    // 0x02 pads each line to a multiple of four bytes, here from 9 to 12.
    EXPECT_EQ(xthost::LaidOut(picture, 0x02),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}));
    // 0x04 puts the bottom line first.
    EXPECT_EQ(xthost::LaidOut(picture, 0x04), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 0x10 mirrors each line by whole pixels; the three bytes inside a pixel keep their order.
    EXPECT_EQ(xthost::LaidOut(picture, 0x10), (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3, 16, 17, 18, 13, 14, 15, 10, 11, 12}));
    // A complete bitmap: its headers, then padded lines bottom-up.
    const Bytes bitmap = xthost::LaidOut(picture, 0x07);
    // Headers of 14 and 40 bytes, then two lines of 12.
    ASSERT_EQ(bitmap.size(), 54u + 24u);
    EXPECT_EQ(bitmap[0], 'B');
    EXPECT_EQ(bitmap[1], 'M');
    EXPECT_EQ(bitmap[2], 78);   // the file's size
    EXPECT_EQ(bitmap[10], 54);  // where the pixels start
    EXPECT_EQ(bitmap[14], 40);  // BITMAPINFOHEADER
    EXPECT_EQ(bitmap[18], 3);
    EXPECT_EQ(bitmap[22], 2);
    EXPECT_EQ(bitmap[28], 24);
    // The lower line comes first, and its bytes stand as they do in the picture. The upper line
    // starts 12 bytes on, after the padding.
    EXPECT_EQ(bitmap[54], 10);
    EXPECT_EQ(bitmap[54 + 12], 1);
    // 0x08: the height negative.
    const Bytes negative = xthost::LaidOut(picture, 0x09);
    // A height of -2 is FE FF FF FF with the lowest byte first; its first and last bytes are
    // checked.
    EXPECT_EQ(negative[22], 0xFE);
    EXPECT_EQ(negative[25], 0xFF);
}

}  // namespace
