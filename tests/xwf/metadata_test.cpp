// GetMetadataEx: the flags in and out, UTF-16 text or ASCII HTML, the
// buffer released exactly once whatever came of it, texts without their
// NUL bounded, and the refusals that call no host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

class XwfMetadata : public ::testing::Test {
protected:
    void SetUp() override { testhost::Reset(); }
    void TearDown() override { testhost::Reset(); }

    // A host that answers `bytes` with the out-flags `answer`; it records
    // what it released.
    void Answer(std::string bytes, std::uint32_t answer) {
        buffer_ = std::make_unique<char[]>(bytes.size());
        std::memcpy(buffer_.get(), bytes.data(), bytes.size());
        testhost::answers().GetMetadataEx = [this, answer](host::Handle, std::uint32_t* flags) -> void* {
            flagsIn_ = *flags;
            *flags = answer;
            return buffer_.get();
        };
        testhost::answers().ReleaseMem = [this](void* buffer) {
            released_.push_back(buffer);
            return 1;
        };
    }
    bool ReleasedOnce() const { return released_.size() == 1 && released_[0] == buffer_.get(); }

    std::unique_ptr<char[]> buffer_;
    std::uint32_t flagsIn_ = 0xDEAD;
    std::vector<void*> released_;
};

std::string Utf16(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST_F(XwfMetadata, TextOrHtmlAsTheHostSaysAndReleasedOnce) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t answer;
        const char* expression;
        std::uint32_t flagsIn;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"UTF-16 text", Utf16(u"Make: Canon\r\nModel: EOS \u00c4") + std::string(2, '\0'), 0,
         "xwf.GetMetadataEx(0x3000)", 0, "('Make: Canon\\r\\nModel: EOS Ä', False)"},
        {"ASCII HTML", std::string("<html>Author: Alice</html>\0", 27), 0x01, "xwf.GetMetadataEx(0x3000)", 0,
         "('<html>Author: Alice</html>', True)"},
        // The column's text is UTF-16 whatever the out-flags say.
        {"the column only", Utf16(u"EXIF") + std::string(2, '\0'), 0x01, "xwf.GetMetadataEx(0x3000, 1)", 1,
         "('EXIF', False)"},
        {"an empty text", std::string(2, '\0'), 0, "xwf.GetMetadataEx(0x3000)", 0, "('', False)"},
        // A top bit: the buffer must not be read, only released.
        {"a buffer not to be read", std::string("garbage"), 0x80000000, "xwf.GetMetadataEx(0x3000)", 0, "None"},
        {"another top bit", std::string("garbage"), 0x01000001, "xwf.GetMetadataEx(0x3000)", 0, "None"},
    };
    for (const Case& testCase : cases) {
        testhost::Reset();
        released_.clear();
        Answer(testCase.bytes, testCase.answer);
        const Outcome outcome = Evaluate(testCase.expression);
        EXPECT_EQ(outcome.text, testCase.result) << testCase.what;
        EXPECT_EQ(flagsIn_, testCase.flagsIn) << testCase.what;
        EXPECT_TRUE(ReleasedOnce()) << testCase.what;
    }
}

TEST_F(XwfMetadata, NoMetadataIsNoneAndNothingIsReleased) {
    const Outcome outcome = Evaluate("xwf.GetMetadataEx(0x3000)");
    EXPECT_EQ(outcome.text, "None");
    EXPECT_EQ(testhost::CallsTo("XWF_GetMetadataEx").size(), 1u);
    EXPECT_TRUE(testhost::CallsTo("XWF_ReleaseMem").empty());
}

TEST_F(XwfMetadata, RefusalsCallNoHost) {
    const std::vector<Refusal> cases = {
        {"xwf.GetMetadataEx(0)", "ValueError: GetMetadataEx: hItem 0 is no open item"},
        {"xwf.GetMetadataEx(-1)", "SystemError"},
        {"xwf.GetMetadataEx(0x3000, 2)", "ValueError: GetMetadataEx: flags must be 0 or 0x01, not 0x2"},
        {"xwf.GetMetadataEx()", "TypeError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

}  // namespace
}  // namespace xwftest
