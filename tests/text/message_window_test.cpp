// Output to the host's message window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_functions.h"
#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Bytes;
using text_test::Text;
using text_test::Utf16;

struct SentMessage {
    std::u16string text;
    std::uint32_t flags;
};
// The host calls a plain function pointer that carries no state, so the recorder and the tests
// share this list.
std::vector<SentMessage> sent;

// Building the std::u16string copies the units up to the terminator, so the record doesn't depend
// on the pointer after the call returns.
void RecordOutputMessage(const char16_t* text, std::uint32_t flags) { sent.push_back({text, flags}); }

class MessageWindow : public testing::Test {
protected:
    void SetUp() override {
        sent.clear();
        // The function table is shared by the whole process. The old entry is kept so that
        // TearDown can put it back for later tests.
        saved_ = host::functions.XWF_OutputMessage;
        host::functions.XWF_OutputMessage = &RecordOutputMessage;
    }
    void TearDown() override { host::functions.XWF_OutputMessage = saved_; }

private:
    host::OutputMessageFn saved_ = nullptr;
};

// The text is const and in code page 437: the window gets a converted form while the object keeps
// its bytes and code page.
TEST_F(MessageWindow, SendsUtf16AndLeavesTheText) {
    const VellCPString line = Text("Failed to execute x\n");
    line.SendToMessageWindow(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, u"Failed to execute x\n");
    EXPECT_EQ(sent[0].flags, 0u);
    EXPECT_EQ(line.CodePage(), 437);
    EXPECT_EQ(Bytes(line), "Failed to execute x\n");
}

// The three UTF-8 bytes E4 B8 AD must arrive as the one unit 4E2D, the surrogate pair as its two
// units, and all 32 flag bits unchanged.
TEST_F(MessageWindow, PassesFlagsThroughAndAddsNothing) {
    Utf16(u"hits.py: \u00e9\xD83D\xDE00").SendToMessageWindow(0x12345678);
    Text("\xE4\xB8\xAD", codepage::kUtf8).SendToMessageWindow(0xFFFFFFFF);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, u"hits.py: \u00e9\xD83D\xDE00");
    EXPECT_EQ(sent[0].flags, 0x12345678u);
    EXPECT_EQ(sent[1].text, u"\u4e2d");
    EXPECT_EQ(sent[1].flags, 0xFFFFFFFFu);
}

}  // namespace
