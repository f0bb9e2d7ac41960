// GetRasterImage: the record the host reads at its own offsets, the pixels
// copied and released with VirtualFree exactly once, sizes that do not fit
// the picture never read, and the refusals that call no host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "tests/xwf/script.h"

namespace xwftest {
namespace {

template <typename T>
void Put(void* record, std::size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// A host that decodes every picture to `width` x `height` with `bytes`
// bytes of pixel data and names `claimed` as their size (0: the true size).
// It remembers the buffer it gave, to see whether it was released.
struct PictureHost {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::string bytes = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    std::uint32_t claimed = 0;
    void* given = nullptr;
    std::string seen;  // the record's input fields as the host read them

    void Program() {
        testhost::answers().GetRasterImage = [this](host::RasterImageInfo* info) -> void* {
            seen = std::to_string(At<std::uint32_t>(info, 0)) + " " + std::to_string(At<std::int32_t>(info, 4)) +
                   " " + std::to_string(At<std::uint64_t>(info, 8)) + " " + std::to_string(At<std::uint32_t>(info, 16)) +
                   " " + std::to_string(At<std::uint32_t>(info, 20)) + " " + std::to_string(At<std::uint32_t>(info, 24));
            given = VirtualAlloc(nullptr, bytes.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            std::memcpy(given, bytes.data(), bytes.size());
            Put<std::uint32_t>(info, 20, width);
            Put<std::uint32_t>(info, 24, height);
            Put<std::uint32_t>(info, 28, claimed != 0 ? claimed : static_cast<std::uint32_t>(bytes.size()));
            return given;
        };
    }
    // Whether Quillon released the buffer: a second release then fails.
    bool Released() const { return given != nullptr && !VirtualFree(given, 0, MEM_RELEASE); }
};

class XwfPictures : public ::testing::Test {
protected:
    void SetUp() override { testhost::Reset(); }
    void TearDown() override { testhost::Reset(); }
};

TEST_F(XwfPictures, PixelsAreCopiedAndTheHostsBufferReleased) {
    PictureHost host;
    host.Program();
    const Outcome outcome = Evaluate("xwf.GetRasterImage(7, 0x3000, 640, 480, 0x10)");
    EXPECT_EQ(outcome.text, "(2, 2, b'\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\t\\n\\x0b\\x0c')");
    // Size 32, item 7, the handle, the flags, the maxima.
    EXPECT_EQ(host.seen, "32 7 12288 16 640 480");
    EXPECT_TRUE(host.Released());
}

TEST_F(XwfPictures, MaximaAndFlagsDefaultToZero) {
    PictureHost host;
    host.Program();
    EXPECT_FALSE(Evaluate("xwf.GetRasterImage(7, 0x3000)").failed);
    EXPECT_EQ(host.seen, "32 7 12288 0 0 0");
    EXPECT_TRUE(host.Released());
}

TEST_F(XwfPictures, SizesAreCheckedAgainstThePicturesLayout) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::size_t bytes;
        std::uint32_t claimed;
        int flags;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"tight lines", 3, 2, 18, 0, 0, true},
        // 3 pixels take 9 bytes a line, padded to 12.
        {"padded lines", 3, 2, 24, 0, 0x02, true},
        {"unpadded size for padded lines", 3, 2, 18, 0, 0x02, false},
        // A header of up to 54 bytes before the pixels.
        {"a complete bitmap", 3, 2, 54 + 24, 0, 0x07, true},
        {"an info header only", 3, 2, 40 + 24, 0, 0x07, true},
        {"more than a header before the pixels", 3, 2, 55 + 24, 0, 0x07, false},
        {"a header without asking for one", 3, 2, 54 + 18, 0, 0x00, false},
        {"too few bytes", 3, 2, 17, 0, 0, false},
        // A huge size the buffer does not have is never read.
        {"a huge size", 3, 2, 18, 0xFFFFFFF0, 0, false},
        {"dimensions whose product overflows 32 bits", 0x10000, 0x10000, 18, 18, 0, false},
        {"an empty picture", 0, 0, 0, 0, 0, true},
    };
    for (const Case& testCase : cases) {
        testhost::Reset();
        PictureHost host;
        host.width = testCase.width;
        host.height = testCase.height;
        host.bytes = std::string(testCase.bytes, 'p');
        host.claimed = testCase.claimed;
        host.Program();
        const Outcome outcome = Evaluate("xwf.GetRasterImage(1, 0x3000, 0, 0, " + std::to_string(testCase.flags) + ")");
        if (testCase.accepted) {
            EXPECT_FALSE(outcome.failed) << testCase.what << ": " << outcome.text;
        } else {
            EXPECT_EQ(outcome.text.rfind("OSError: GetRasterImage: the host gave", 0), 0u)
                << testCase.what << ": " << outcome.text;
        }
        EXPECT_TRUE(host.Released()) << testCase.what;
    }
}

TEST_F(XwfPictures, NoPictureIsNone) {
    const Outcome outcome = Evaluate("xwf.GetRasterImage(1, 0x3000)");
    EXPECT_EQ(outcome.text, "None");
    EXPECT_EQ(testhost::CallsTo("XWF_GetRasterImage").size(), 1u);
}

TEST_F(XwfPictures, RefusalsCallNoHost) {
    const std::vector<Refusal> cases = {
        {"xwf.GetRasterImage(1, 0)", "ValueError: GetRasterImage: hItem 0 is no open item"},
        {"xwf.GetRasterImage(-1, 0x3000)", "SystemError"},
        {"xwf.GetRasterImage(1, -5)", "SystemError"},
        {"xwf.GetRasterImage(1, 0x3000, -1)", "ValueError: GetRasterImage: maxWidth cannot be negative"},
        {"xwf.GetRasterImage(1, 0x3000, 0, -1)", "ValueError: GetRasterImage: maxHeight cannot be negative"},
        {"xwf.GetRasterImage(1, 0x3000, 0, 0, 0x20)", "ValueError: GetRasterImage: flags 0x20 are not a picture's"},
        {"xwf.GetRasterImage(1, 0x3000, 0, 0, 0x08)", "ValueError: GetRasterImage: flag 0x08"},
        {"xwf.GetRasterImage(1)", "TypeError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

}  // namespace
}  // namespace xwftest
