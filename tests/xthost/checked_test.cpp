// Checked arithmetic: exact results where they fit in a signed 64-bit
// number, "does not fit" wherever a step of the expression would wrap.
#include <gtest/gtest.h>

#include <cstdint>

#include "xthost/evidence/checked.h"

namespace xthost_test {
namespace {

using xthost::Checked;

// Expressions are evaluated while the table is built, so each row holds a finished result. `value`
// is compared only when `fits` is true.
struct CheckedCase {
    const char* expression;
    Checked result;
    bool fits;
    std::int64_t value;  // when it fits
};

TEST(Checked, FitsExactlyWhenTheTrueResultFits) {
    // The limits are not symmetric: 2^62 * 2 is 2^63, one past the top, while -2^62 * 2 is exactly
    // the smallest number and fits. Once a step has failed, the failure stays: subtracting 5
    // doesn't repair it, and neither does multiplying by zero.
    const CheckedCase cases[] = {
        {"block count x block size", Checked(std::uint64_t{4096}) * 1024u, true, 4194304},
        {"the Ext4 reproduction", Checked(std::uint64_t{15104372168588267520u}) * 1024u, false, 0},
        {"unsigned above the signed range", Checked(std::uint64_t{1} << 63), false, 0},
        {"largest unsigned that fits", Checked(std::uint64_t{INT64_MAX}), true, INT64_MAX},
        {"product one past the top", Checked(std::int64_t{1} << 62) * 2, false, 0},
        {"product at the bottom", Checked(std::int64_t{-(std::int64_t{1} << 62)}) * 2, true, INT64_MIN},
        {"sum past the top", Checked(INT64_MAX) + 1, false, 0},
        {"sum back into range", Checked(INT64_MAX) + -1, true, INT64_MAX - 1},
        {"difference past the bottom", Checked(INT64_MIN) - 1, false, 0},
        {"a wrapped step stays wrapped", (Checked(INT64_MAX) + 1) - 5, false, 0},
        {"zero times what does not fit", Checked(0) * Checked(std::uint64_t{1} << 63), false, 0},
        {"offset + sectors x sector size", Checked(2048) + Checked(32768u) * 512u, true, 16779264},
    };
    for (const CheckedCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(c.result.Fits(), c.fits);
        if (c.fits) {
            EXPECT_EQ(c.result.Value(), c.value);
        }
        // No row that fits has the value -7, so getting it back can only mean that the fallback
        // was used.
        EXPECT_EQ(c.result.ValueOr(-7), c.fits ? c.value : -7);
    }
}

}  // namespace
}  // namespace xthost_test
