// A script listed by its full path (on Windows with its drive letter and
// backslashes) in a folder with a non-ASCII name: it is imported from its
// folder, with the folder on the module search path, serves two starts of
// the same process, and its text passes both ways.
#include <filesystem>

#include "tests/extension/script_host_fixture.h"

namespace {

// The folder and script file, as UTF-8 and as the platform spells them.
const std::string kFolderName = "Skripte \xC3\x84\xCE\xA9 \xE5\x90\x8D";  // "Skripte ÄΩ 名"

std::string Utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

const char* const kScript = R"PY(import os, sys, xwf
HERE = os.path.dirname(os.path.abspath(__file__))
IMPORTED_IN_OWN_FOLDER = os.path.samefile(os.getcwd(), HERE)
ON_SEARCH_PATH = any(os.path.isdir(p) and os.path.samefile(p, HERE) for p in sys.path)

def XT_Init(version, flags, window, license):
    xwf.OutputMessage("init %d %d %s %s" % (version, flags, IMPORTED_IN_OWN_FOLDER, ON_SEARCH_PATH), 0)

def XT_ProcessItemEx(item, handle, reserved):
    xwf.OutputMessage("item %d %d %s" % (item, handle, xwf.GetItemName(item)), 0)

def XT_Prepare(*arguments): pass
def XT_Finalize(*arguments): pass
def XT_ProcessItem(*arguments): pass
def XT_ProcessSearchHit(*arguments): pass
def XT_About(*arguments): pass

def XT_Done(reserved):
    xwf.OutputMessage("done " + os.path.basename(HERE), 0)
)PY";

TEST_F(ScriptHost, AScriptInANonAsciiFolderServesTwoStarts) {
    const auto folder = scripts.path() / std::filesystem::u8path(kFolderName);
    scripts.Write(kFolderName + "/paths.py", kScript);
    const std::string script = Utf8(folder / "paths.py");
#ifdef _WIN32
    ASSERT_EQ(script.find(":\\"), 1u) << "a full path with a drive letter: " << script;
#endif
    testhost::WriteScriptList({script});
    const std::u16string itemName = u"Bild \u00C4 \u540D \U0001F600.jpg";
    testhost::answers().GetItemName = [&](std::int32_t) { return itemName.c_str(); };
    const std::uint64_t handle = 0x123456789ABCDEF0u;

    for (int start = 1; start <= 2; ++start) {
        testhost::Reset();
        testhost::answers().GetItemName = [&](std::int32_t) { return itemName.c_str(); };
        // The host folder is the current folder of a host that was started
        // there; the import pass changes it and puts it back.
        const auto before = std::filesystem::current_path();
        ASSERT_EQ(quillon.Start(), 1) << "start " << start;
        EXPECT_EQ(std::filesystem::current_path(), before);
        EXPECT_EQ(quillon.ProcessItemEx(7, Handle(handle), nullptr), 0);
        EXPECT_EQ(quillon.Done(nullptr), 0);
        EXPECT_EQ(testhost::MessageTexts(),
                  (std::vector<std::string>{
                      "paths.py: init 2140 1 True True",
                      "paths.py: item 7 1311768467463790320 Bild \xC3\x84 \xE5\x90\x8D \xF0\x9F\x98\x80.jpg",
                      "paths.py: done " + kFolderName,
                  }))
            << "start " << start;
    }
}

}  // namespace
