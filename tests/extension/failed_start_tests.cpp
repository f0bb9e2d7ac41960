// A host whose CPython cannot start (its standard library cannot be found or
// is damaged): XT_Init says why and returns -2, the host lives on, and no
// other entry point does anything. The breakage comes from the environment
// each case's test sets (see CMakeLists.txt); the cases run on Linux and, with
// broken CPython installations, under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "extension/search_hit.h"
#include "tests/support/python_probe.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"

namespace {

// The part of CPython's reason that the case expects, such as the failing
// step's name.
std::string ExpectedReason() {
    const char* reason = std::getenv("QUILLON_EXPECTED_START_FAILURE");
    return reason != nullptr ? reason : "";
}

TEST(FailedStart, IsReportedAndTheHostLivesOn) {
    const std::string expected = ExpectedReason();
    ASSERT_FALSE(expected.empty()) << "run through ctest, which breaks the interpreter's environment for each case";
    testhost::Reset();
    testhost::QuillonExtension quillon;
    ASSERT_TRUE(quillon.Loaded());

    EXPECT_EQ(quillon.Start(), -2);
    const std::vector<std::string> first = testhost::MessageTexts();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("Failed to initialize Python: ", 0), 0u) << first[0];
    EXPECT_NE(first[0].find(expected), std::string::npos) << first[0];
    EXPECT_EQ(first[0].back(), '\n');
    EXPECT_EQ(first[0].find('\n'), first[0].size() - 1) << "one line";
    EXPECT_FALSE(testhost::InterpreterRunning());

    // A start that failed is not tried again: the same answer, at once.
    testhost::Reset();
    EXPECT_EQ(quillon.Start(), -2);
    EXPECT_EQ(testhost::MessageTexts(), first);

    testhost::Reset();
    int marker = 0;
    void* const pointer = &marker;
    const char hitText[] = "hit";
    const SearchHitInfo hit{40, 7, 0, 512, hitText, 1, 3, 65001, 0};
    EXPECT_EQ(quillon.About(pointer, nullptr), 0);
    EXPECT_EQ(quillon.Prepare(pointer, pointer, 1, nullptr), 1);
    EXPECT_EQ(quillon.ProcessItem(7, nullptr), 0);
    EXPECT_EQ(quillon.ProcessItemEx(7, pointer, nullptr), 0);
    EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0);
    EXPECT_EQ(quillon.Finalize(pointer, pointer, 1, nullptr), 0);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_TRUE(testhost::Calls().empty());
}

}  // namespace
