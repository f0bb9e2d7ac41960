// A host without XWF_OpenItem and XWF_Close (older than 16.5): Quillon
// starts, everything else works, and the functions that need them raise an
// error naming them.
#include <string>
#include <vector>

#include "tests/extension/script_host_fixture.h"

namespace {

TEST_F(ScriptHost, AHostWithoutOpenItemRunsScriptsThatRaiseForIt) {
    testhost::answers().GetItemSize = [](std::int32_t) { return std::int64_t{77}; };
    ASSERT_EQ(StartWith("older.py", "import xwf\n"
                                    "def XT_Init(*a):\n"
                                    "    for call in (lambda: xwf.OpenItem(4096, 1), lambda: xwf.Close(12288),\n"
                                    "                 lambda: xwf.GetItemText(4096, 1)):\n"
                                    "        try: call()\n"
                                    "        except NotImplementedError as e: xwf.OutputMessage(str(e), 0)\n"
                                    "    xwf.OutputMessage('size %d' % xwf.GetItemSize(5), 0)\n"),
              1);
    const std::string missing = "older.py: the host has no XWF_OpenItem (X-Ways Forensics 16.5 and later have it)";
    EXPECT_EQ(testhost::MessageTexts(), (std::vector<std::string>{missing, missing, missing, "older.py: size 77"}));
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::CallsTo("XWF_Close").size(), 0u);
}

}  // namespace
