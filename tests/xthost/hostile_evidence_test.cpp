// Damaged and hostile images that the evidence fuzz target found: each is
// refused with one line or opened and walked through every host function,
// without a crash, a sanitizer report or an allocation past the bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/xthost/evidence_walk.h"
#include "xthost/evidence/evidence.h"
#include "xthost/evidence/library_bounds.h"

#include <tsk/libtsk.h>

// Under AddressSanitizer no single allocation of this test program may
// exceed 256 MiB: a hostile image of some kilobytes that makes the host or
// a library ask for more fails the test. (Unused without the sanitizer.)
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

extern "C" void* tsk_malloc(std::size_t length);

namespace xthost_test {
namespace {

namespace fs = std::filesystem;

TEST(HostileEvidence, EachIsRefusedWithOneLineOrWalkedWhole) {
    std::size_t inputs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(XTHOST_HOSTILE_DIR)) {
        std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++inputs;
        std::string error;
        auto evidence = xthost::Evidence::Open({path}, error);
        if (!evidence) {
            EXPECT_EQ(error.rfind(path, 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_TRUE(error.empty()) << error;
        WalkEvidence(*evidence);
    }
    EXPECT_GT(inputs, 0u);
}

// TSK's allocations above the ceiling fail as TSK's own do when memory runs
// out: null, and a TSK error that says how much was asked for.
TEST(HostileEvidence, TskBlocksAboveTheCeilingAreRefused) {
    std::size_t ceiling = xthost::LibraryAllocationCeiling();
    tsk_error_reset();
    EXPECT_EQ(tsk_malloc(ceiling + 1), nullptr);
    ASSERT_NE(tsk_error_get(), nullptr);
    EXPECT_NE(std::string(tsk_error_get()).find(std::to_string(ceiling + 1) + " bytes requested"), std::string::npos)
        << tsk_error_get();
    tsk_error_reset();
    void* small = tsk_malloc(64);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(small)[63], 0);  // zeroed, as TSK's own
    std::free(small);
    // Opening evidence raises the ceiling to cover it, never lowers it.
    xthost::CoverEvidenceOfSize(std::int64_t{1} << 40);
    EXPECT_GE(xthost::LibraryAllocationCeiling(), std::size_t{1} << 40);
    xthost::CoverEvidenceOfSize(1);
    EXPECT_GE(xthost::LibraryAllocationCeiling(), std::size_t{1} << 40);
}

}  // namespace
}  // namespace xthost_test
