// Start-up against a host that lacks host functions. Each such host is its
// own executable; MISSING_NAMES_WRITE_MESSAGE says whether it still has
// XWF_OutputMessage.
#include <gtest/gtest.h>

#include "tests/support/python_probe.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"

namespace {

TEST(MissingHostFunctions, StartUpFailsBeforeTheInterpreterStarts) {
    testhost::Reset();
    testhost::QuillonExtension quillon;
    ASSERT_TRUE(quillon.Loaded());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        testhost::Reset();
        EXPECT_EQ(quillon.Start(), -1) << "attempt " << attempt;
        EXPECT_FALSE(testhost::InterpreterRunning());
#if MISSING_NAMES_WRITE_MESSAGE
        EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{"Failed to obtain function pointers\n"});
#else
        EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
#endif
    }
}

}  // namespace
