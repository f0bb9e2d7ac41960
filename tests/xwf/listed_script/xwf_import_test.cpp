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
              std::vector<std::string>{"carve.py: OutputMessage to GetCellText, item 17 has 17000 bytes"});
    EXPECT_EQ(testhost::CallsTo("XWF_GetItemSize").size(), 1u);
    quillon.Done(nullptr);
}

struct VersionCase {
    std::uint32_t version;  // XT_Init's argument
    const char* answer;     // what SetItemType gives the script
};

// The host's version comes from each XT_Init, release and language bits
// aside: SetItemType reads the host's answer only from v21.3 on.
TEST_F(ScriptHost, SetItemTypeReadsTheAnswerOfHostsFromVersion21Point3) {
    const auto script = scripts.Write("typing.py",
                                      "import xwf\n"
                                      "def XT_ProcessItem(item, record):\n"
                                      "    xwf.OutputMessage(repr(xwf.SetItemType(item, 'JPEG', 2)), 0)\n");
    testhost::WriteScriptList({script.string()});
    const VersionCase cases[] = {
        {2130u << 16, "True"},
        {2120u << 16 | 0x0A07, "None"},  // service release 10, language 7
        {2140u << 16, "True"},
        {1930u << 16, "None"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version >> 16);
        ASSERT_EQ(quillon.Init(c.version, 0x01, nullptr, nullptr), 1);
        testhost::Reset();
        testhost::answers().SetItemType = [](std::int32_t, const char16_t*, std::int32_t) { return -1; };
        EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
        EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{std::string("typing.py: ") + c.answer});
        EXPECT_EQ(testhost::CallsTo("XWF_SetItemType").size(), 1u);
        quillon.Done(nullptr);
    }
}

}  // namespace
