// The item handles that scripts open: those left open are closed once when
// the operation ends (after XT_Finalize's pass, and at XT_Done), never the
// host's own item and volume handles.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/extension/script_host_fixture.h"

namespace {

// The host gives out 0x3000, 0x3010, 0x3020... for the items it opens.
void OpensInTurn() {
    testhost::answers().OpenItem = [next = std::uintptr_t{0}](void*, std::int32_t, std::uint32_t) mutable {
        return Handle(0x3000 + 0x10 * next++);
    };
}

std::vector<std::string> ClosedHandles() {
    std::vector<std::string> closed;
    for (const testhost::HostCall& call : testhost::CallsTo("XWF_Close")) closed.push_back(call.arguments);
    return closed;
}

bool SaidSomething(const std::string& words) {
    const std::vector<std::string> texts = testhost::MessageTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(words) != std::string::npos; });
}

TEST_F(ScriptHost, HandlesLeftOpenAreClosedOnceAfterFinalizeNeverTheHostsOwn) {
    ASSERT_EQ(StartWith("opener.py", "import xwf\n"
                                     "def XT_Prepare(hVolume, hEvidence, opType, reserved):\n"
                                     "    global kept\n"
                                     "    kept = xwf.OpenItem(hVolume, 1)\n"
                                     "def XT_ProcessItemEx(itemID, hItem, reserved):\n"
                                     "    h = xwf.OpenItem(4096, itemID)\n"
                                     "    if itemID == 2: xwf.Close(h)\n"
                                     "    try: xwf.Close(hItem)\n"
                                     "    except ValueError: xwf.OutputMessage('host item refused', 0)\n"
                                     "def XT_Finalize(hVolume, *a):\n"
                                     "    xwf.OpenItem(hVolume, 9)\n"
                                     "    try: xwf.Close(hVolume)\n"
                                     "    except ValueError: xwf.OutputMessage('volume refused', 0)\n"),
              1);
    OpensInTurn();
    ASSERT_EQ(quillon.Prepare(Handle(4096), Handle(64), 1, nullptr), 1);
    ASSERT_EQ(quillon.ProcessItemEx(2, Handle(0x5000), nullptr), 0);
    ASSERT_EQ(quillon.ProcessItemEx(3, Handle(0x5010), nullptr), 0);
    // Only the one the script closed itself, so far.
    EXPECT_EQ(ClosedHandles(), std::vector<std::string>{"12304"});
    ASSERT_EQ(quillon.Finalize(Handle(4096), Handle(64), 1, nullptr), 0);
    // Then the rest, in the order they were opened: item 1's, item 3's, item 9's.
    EXPECT_EQ(ClosedHandles(), (std::vector<std::string>{"12304", "12288", "12320", "12336"}));
    EXPECT_TRUE(SaidSomething("host item refused"));
    EXPECT_TRUE(SaidSomething("volume refused"));
    ASSERT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(ClosedHandles().size(), 4u) << "closed twice";
}

TEST_F(ScriptHost, HandlesStillOpenAreClosedOnceAtDone) {
    OpensInTurn();
    ASSERT_EQ(StartWith("opener.py", "import xwf\n"
                                     "def XT_Init(*a):\n"
                                     "    xwf.OpenItem(4096, 1)\n"
                                     "def XT_Done(*a):\n"
                                     "    xwf.OpenItem(4096, 2)\n"),
              1);
    // A run without a volume: no XT_Finalize closes them.
    EXPECT_EQ(ClosedHandles(), std::vector<std::string>{});
    ASSERT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(ClosedHandles(), (std::vector<std::string>{"12288", "12304"}));
    // The next run starts with none listed.
    ASSERT_EQ(quillon.Start(), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(ClosedHandles(), (std::vector<std::string>{"12288", "12304", "12320", "12336"}));
}

}  // namespace
