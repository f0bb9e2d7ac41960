// Start and stop against a host that provides all 66 functions.
#include <gtest/gtest.h>

#include "platform/stand_in_host.h"
#include "tests/support/python_probe.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"

namespace {

using testhost::QuillonExtension;

class StartStop : public ::testing::Test {
protected:
    void SetUp() override { testhost::Reset(); }
    void TearDown() override { StandIn_FailHeapAllocationsAfter(-1); }
};

TEST_F(StartStop, StartsTheInterpreterAndWritesNothing) {
    QuillonExtension quillon;
    ASSERT_TRUE(quillon.Loaded());
    EXPECT_EQ(quillon.Start(), 1);
    EXPECT_TRUE(testhost::InterpreterRunning());
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    // Without scripts nothing but the lookup touches the host.
    EXPECT_TRUE(testhost::Calls().empty());
}

TEST_F(StartStop, LaterStartsReuseTheRunningInterpreter) {
    {
        QuillonExtension quillon;
        ASSERT_EQ(quillon.Start(), 1);
        ASSERT_TRUE(testhost::RunPython("import sys\nsys.quillon_test_marker = 'first start'"));
        EXPECT_EQ(quillon.Done(nullptr), 0);
    }
    // The host unloaded the extension in between; the interpreter holds
    // pointers into it, so it must still be there and still be running.
    for (int start = 2; start <= 3; ++start) {
        QuillonExtension quillon;
        ASSERT_TRUE(quillon.Loaded());
        EXPECT_EQ(quillon.Start(), 1) << "start " << start;
        EXPECT_TRUE(testhost::RunPython("import sys\nassert sys.quillon_test_marker == 'first start'"))
            << "start " << start;
        EXPECT_EQ(quillon.Done(nullptr), 0);
    }
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

TEST_F(StartStop, CExtensionModulesSurviveRestarts) {
    for (int start = 1; start <= 3; ++start) {
        QuillonExtension quillon;
        ASSERT_EQ(quillon.Start(), 1);
        EXPECT_TRUE(testhost::RunPython("import json, decimal, ctypes, yaml\n"
                                        "assert json.loads('[1]') == [1]\n"
                                        "assert yaml.load('a: 1', Loader=yaml.CLoader) == {'a': 1}"))
            << "start " << start;
        EXPECT_EQ(quillon.Done(nullptr), 0);
    }
}

TEST_F(StartStop, AnAllocationFailureIsStoppedAtTheExport) {
    QuillonExtension quillon;
    ASSERT_EQ(quillon.Start(), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    testhost::Reset();

    // Starting composes the path of the script list on the heap.
    StandIn_FailHeapAllocationsAfter(0);
    EXPECT_EQ(quillon.Start(), -2);
    StandIn_FailHeapAllocationsAfter(-1);
    EXPECT_EQ(testhost::MessageTexts(),
              std::vector<std::string>{"Quillon stopped an error in XT_Init: Bad allocation\n"});

    // Nothing is left broken: the next start works.
    testhost::Reset();
    EXPECT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

}  // namespace
