// CreateFile: the data goes to the host as its 20-byte source record with
// flag 0x10, whatever bytes-like object the script gives; the size is set
// after a creation; everything else is refused without a host call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

class XwfCreatedFiles : public ::testing::Test {
protected:
    void SetUp() override { testhost::Reset(); }
    void TearDown() override { testhost::Reset(); }

    // Runs one CreateFile against a host that answers `id`; the source
    // record's size, byte count and bytes as the host read them.
    std::string Create(const std::string& expression, std::int32_t id, std::string* result = nullptr) {
        testhost::Reset();
        std::string seen;
        testhost::answers().CreateFile = [&](const char16_t*, std::uint32_t, std::int32_t, void* source) {
            const std::int64_t count = At<std::int64_t>(source, 4);
            const char* bytes = At<const char*>(source, 12);
            seen = std::to_string(At<std::uint32_t>(source, 0)) + " " + std::to_string(count) + " " +
                   std::string(bytes, static_cast<std::size_t>(count));
            return id;
        };
        const Outcome outcome = Evaluate(expression);
        EXPECT_FALSE(outcome.failed) << expression << ": " << outcome.text;
        if (result != nullptr) *result = outcome.text;
        return seen;
    }
};

TEST_F(XwfCreatedFiles, EveryBytesLikeObjectGoesAsTheSourceRecord) {
    const std::vector<Refusal> cases = {
        {"b'JFIF data'", "20 9 JFIF data"},
        {"bytearray(b'abc')", "20 3 abc"},
        {"memoryview(b'0123456789')[2:5]", "20 3 234"},
        {"b''", "20 0 "},
        {"__import__('array').array('B', [65, 66])", "20 2 AB"},
    };
    for (const auto& [data, seen] : cases) {
        std::string result;
        EXPECT_EQ(Create("xwf.CreateFile('carved.jpg', 0, 5, " + data + ")", 42, &result), seen) << data;
        EXPECT_EQ(result, "42") << data;
        const std::vector<testhost::HostCall> calls = testhost::Calls();
        ASSERT_EQ(calls.size(), 2u) << data;
        // Flag 0x10: from memory; the parent as given; then the size.
        EXPECT_EQ(calls[0].Describe(), "XWF_CreateFile(\"carved.jpg\", 16, 5, ptr)") << data;
        EXPECT_EQ(calls[1].name, "XWF_SetItemSize") << data;
        EXPECT_EQ(calls[1].arguments, "42, " + seen.substr(3, seen.find(' ', 3) - 3)) << data;
    }
}

TEST_F(XwfCreatedFiles, MoreItemsFollowIsTheOneFlagAScriptAdds) {
    Create("xwf.CreateFile('a', 1, 0, b'x')", 7);
    EXPECT_EQ(testhost::CallsTo("XWF_CreateFile").at(0).arguments, "\"a\", 17, 0, ptr");
}

TEST_F(XwfCreatedFiles, AFailedCreationSetsNoSize) {
    std::string result;
    Create("xwf.CreateFile('a', 0, 0, b'x')", -1, &result);
    EXPECT_EQ(result, "-1");
    EXPECT_TRUE(testhost::CallsTo("XWF_SetItemSize").empty());
}

TEST_F(XwfCreatedFiles, RefusalsCallNoHost) {
    const std::vector<Refusal> cases = {
        {"xwf.CreateFile('a', 0x02, 0, b'x')", "ValueError: CreateFile: flags may be 0 or 0x01"},
        {"xwf.CreateFile('a', 0x10, 0, b'x')", "ValueError: CreateFile: flags may be 0 or 0x01"},
        {"xwf.CreateFile('a', 0, -1, b'x')", "ValueError: CreateFile: parentID must be an item of the volume"},
        {"xwf.CreateFile('a', 0, 0, 'text')", "TypeError: CreateFile: data must be a bytes-like object"},
        {"xwf.CreateFile('a', 0, 0, 5)", "TypeError: CreateFile: data must be a bytes-like object"},
        {"xwf.CreateFile('a', 0, 0, None)", "TypeError: CreateFile: data must be a bytes-like object"},
        {"xwf.CreateFile(5, 0, 0, b'x')", "TypeError"},
        {"xwf.CreateFile('a', 0, 0)", "TypeError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

}  // namespace
}  // namespace xwftest
