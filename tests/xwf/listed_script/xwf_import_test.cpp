// xwf as a listed script meets it: registered by XT_Init, imported by the
// script, calling into this host, its lines headed by the script's name.
#include "tests/extension/script_host_fixture.h"

namespace {

TEST_F(ScriptHost, ListedScriptImportsXwfAndReachesTheHost) {
    ASSERT_EQ(
        StartWith("carve.py",
                  "import xwf\n"
                  "def XT_ProcessItem(item, record):\n"
                  "    names = [n for n in vars(xwf) if not n.startswith('__')]\n"
                  "    size = xwf.GetItemSize(item)\n"
                  "    xwf.OutputMessage('%s to %s, item %d has %d bytes' % (names[0], names[-1], item, size), 0)\n"),
        1);
    testhost::Reset();
    testhost::answers().GetItemSize = [](std::int32_t itemId) { return std::int64_t{itemId} * 1000; };
    EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(),
              std::vector<std::string>{"carve.py: OutputMessage to GetItemText, item 17 has 17000 bytes"});
    EXPECT_EQ(testhost::CallsTo("XWF_GetItemSize").size(), 1u);
    quillon.Done(nullptr);
}

}  // namespace
