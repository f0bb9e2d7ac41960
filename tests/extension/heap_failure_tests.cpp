// One whole run (start, volume and item calls, a search hit, About, stop)
// with the heap made to fail at its 1st, 2nd, ... allocation, until the run
// no longer reaches the failing one: once with every allocation from there
// on failing, once with only that one failing (the run goes on past it).
// Whatever fails, every export returns its fixed value and each reports at
// most one stopped error; nothing crashes, and the sanitizer build sees
// nothing leak.
#include <map>
#include <string>

#include "extension/search_hit.h"
#include "platform/stand_in_host.h"
#include "tests/extension/script_host_fixture.h"

namespace {

// Every entry point reaches the host with texts long enough to need heap
// blocks of the text library.
constexpr const char* kScript = R"(import xwf

def XT_Init(version, flags, window, license):
    xwf.OutputMessage("a start line long enough to need a heap block", 0)
def XT_Prepare(volume, evidence, operation, reserved):
    xwf.OutputMessage("prepared volume %d for operation %d, a long line" % (volume, operation), 0)
def XT_ProcessItem(item, reserved):
    name = xwf.GetItemName(item)
    xwf.AddComment(item, "seen by the heap failure test: " + str(name), 1)
def XT_ProcessItemEx(item, handle, reserved):
    xwf.AddToReportTable(item, "a report table with a long name", 1)
def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    xwf.OutputMessage("hit in item %d: %s" % (item, text), 0)
def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("finalized volume %d, another long line" % volume, 0)
def XT_About(window, reserved):
    xwf.OutputMessage("about this script, in a line that needs the heap", 0)
def XT_Done(reserved):
    xwf.OutputMessage("done, in a line long enough to need a heap block", 0)
)";

// Answers the About dialog with the script, so that About stores the list.
BOOL ChooseScript(OPENFILENAMEW* record, int isSave, void* context) {
    const auto* script = static_cast<const std::u16string*>(context);
    const char16_t* files[] = {script->c_str()};
    return isSave == 0 && StandIn_AnswerFileDialog(record, files, 1);
}

// Whether the heap still has allocations to give under the injection (the
// run ended before the failing one).
bool HeapStillGives() {
    void* block = HeapAlloc(GetProcessHeap(), 0, 1);
    HeapFree(GetProcessHeap(), 0, block);
    return block != nullptr;
}

class HeapFailure : public ScriptHost {
protected:
    void SetUp() override {
        ScriptHost::SetUp();
        script = testhost::ToUtf16(scripts.Write("heap_failure.py", kScript).string());
        StandIn_SetFileDialogHandler(&ChooseScript, &script);
    }
    void TearDown() override {
        StandIn_FailHeapAllocationsAfter(-1);
        StandIn_SetFileDialogHandler(nullptr, nullptr);
        ScriptHost::TearDown();
    }

    // One whole run; checks the results of all exports but XT_Init, which
    // gives 1, or -2 when it stops an error. Returns the messages written.
    std::vector<std::string> Run(const std::string& label, std::int32_t* started = nullptr) {
        testhost::Reset();
        testhost::answers().GetItemName = [](std::int32_t) { return u"an item name long enough for the heap"; };
        testhost::WriteScriptList({testhost::ToUtf8(script)});
        const std::int32_t initResult = quillon.Start();
        if (started != nullptr) *started = initResult;
        int volume = 0;
        EXPECT_EQ(quillon.Prepare(&volume, nullptr, 1, nullptr), 1) << label;
        EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0) << label;
        EXPECT_EQ(quillon.ProcessItemEx(18, nullptr, nullptr), 0) << label;
        const char text[] = "a hit with 'quotes' and a \\ backslash";
        SearchHitInfo hit{40, 17, 100, 4096, text, 3, static_cast<std::uint16_t>(sizeof text - 1), 1252, 0};
        EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0) << label;
        EXPECT_EQ(quillon.Finalize(&volume, nullptr, 1, nullptr), 0) << label;
        EXPECT_EQ(quillon.About(nullptr, nullptr), 0) << label;
        EXPECT_EQ(quillon.Done(nullptr), 0) << label;
        return testhost::MessageTexts();
    }

    std::u16string script;
};

TEST_F(HeapFailure, EveryAllocationOfARunMayFail) {
    // Without failures: the run as it should be.
    std::int32_t started = 0;
    const std::vector<std::string> clean = Run("no failure", &started);
    ASSERT_EQ(started, 1);
    ASSERT_FALSE(clean.empty());
    ASSERT_EQ(clean.front(), "heap_failure.py: a start line long enough to need a heap block");
    for (const auto& line : clean) ASSERT_EQ(line.find("Quillon stopped an error"), std::string::npos) << line;

    struct Injection {
        const char* name;
        void (*inject)(long long successes);
    };
    const Injection injections[] = {{"from", &StandIn_FailHeapAllocationsAfter},
                                    {"only at", &StandIn_FailOneHeapAllocationAfter}};
    long long failAt = 0;
    for (bool reachedFailure = true; reachedFailure; ++failAt) {
        ASSERT_LT(failAt, 100000) << "the run keeps allocating";
        for (const auto& injection : injections) {
            const std::string label =
                std::string("failing ") + injection.name + " allocation " + std::to_string(failAt + 1);
            injection.inject(failAt);
            const std::vector<std::string> lines = Run(label, &started);
            // Up to the failure both runs take the same allocations, so the
            // first tells whether the run reaches it.
            if (injection.inject == &StandIn_FailHeapAllocationsAfter) reachedFailure = !HeapStillGives();
            StandIn_FailHeapAllocationsAfter(-1);

            std::map<std::string, int> stopped;
            for (const auto& line : lines) {
                const std::string prefix = "Quillon stopped an error in ";
                if (line.rfind(prefix, 0) != 0) continue;
                const std::size_t colon = line.find(':');
                EXPECT_EQ(line.substr(colon), ": Bad allocation\n") << label;
                ++stopped[line.substr(prefix.size(), colon - prefix.size())];
            }
            for (const auto& [entryPoint, count] : stopped) EXPECT_LE(count, 1) << label << ", " << entryPoint;
            EXPECT_EQ(started, stopped.contains("XT_Init") ? -2 : 1) << label;
            if (!reachedFailure) break;
        }
    }
    // The text library takes blocks on the way through every run.
    EXPECT_GT(failAt, 10);
    RecordProperty("failure_points_reached", static_cast<int>(failAt - 1));

    // Nothing is left broken: the same run again is as the first.
    EXPECT_EQ(Run("after the failures"), clean);
}

}  // namespace
