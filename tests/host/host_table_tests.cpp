// The lookup pass, run inside a host that lacks the names in OMITTED_NAMES
// and the optional ones in OMITTED_OPTIONAL_NAMES.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_functions.h"
#include "host/optional_host_functions.h"

// Declared by hand so that its address can be compared with the table's entry; C linkage gives it
// the unmangled name.
extern "C" std::int64_t XWF_GetItemSize(std::int32_t itemId);

namespace {

// Both macros must expand to comma-separated string literals or to nothing. As sets they compare
// without regard to order.
const std::set<std::string> kOmitted = {OMITTED_NAMES};
const std::set<std::string> kOmittedOptional = {OMITTED_OPTIONAL_NAMES};

std::set<std::string> NullEntries() {
    std::set<std::string> names;
// The list file expands this once per function, so the member tested and the name inserted come
// from the same entry.
#define HOST_FUNCTION(name, type) \
    if (host::functions.name == nullptr) names.insert(#name);
#include "host/host_function_names.def"
#undef HOST_FUNCTION
    return names;
}

std::set<std::string> NullOptionalEntries() {
    std::set<std::string> names;
#define OPTIONAL_HOST_FUNCTION(name, type, firstVersion) \
    if (host::optionalFunctions.name == nullptr) names.insert(#name);
#include "host/optional_host_function_names.def"
#undef OPTIONAL_HOST_FUNCTION
    return names;
}

TEST(HostFunctionTable, ListsTheSixtySixNamesInLookupOrder) {
    // Fatal, because the fixed positions below are valid only in a list of this length. They would
    // show an entry added, dropped or moved ahead of them.
    ASSERT_EQ(host::kFunctionNames.size(), 66u);
    EXPECT_STREQ(host::kFunctionNames.front(), "XWF_GetSize");
    EXPECT_STREQ(host::kFunctionNames[29], "XWF_OutputMessage");
    EXPECT_STREQ(host::kFunctionNames[60], "XWF_GetProp");
    EXPECT_STREQ(host::kFunctionNames.back(), "XWF_GetColumnTitle");
}

TEST(HostFunctionTable, EveryPassFillsWhatTheHostHasAndCountsTheRest) {
    for (int pass = 1; pass <= 2; ++pass) {
        // The second pass shows that the count starts afresh: with two names omitted, both passes
        // return 2, not 2 and then 4.
        EXPECT_EQ(host::ObtainFunctionPointers(), static_cast<std::int32_t>(kOmitted.size())) << "pass " << pass;
        EXPECT_EQ(NullEntries(), kOmitted) << "pass " << pass;
    }
}

TEST(HostFunctionTable, EntriesPointAtTheHostsOwnFunctions) {
    host::ObtainFunctionPointers();
    // An omitted function leaves a null entry, which the tests above cover.
    if (kOmitted.count("XWF_GetItemSize") == 0) {
        EXPECT_EQ(reinterpret_cast<void*>(host::functions.XWF_GetItemSize), reinterpret_cast<void*>(&XWF_GetItemSize));
    }
}

TEST(OptionalHostFunctions, AMissingOneStaysNullAndIsNeverCounted) {
    for (int pass = 1; pass <= 2; ++pass) {
        EXPECT_EQ(host::ObtainFunctionPointers(), static_cast<std::int32_t>(kOmitted.size())) << "pass " << pass;
        host::ObtainOptionalFunctionPointers();
        EXPECT_EQ(NullOptionalEntries(), kOmittedOptional) << "pass " << pass;
        // The optional lookup must leave the table of required functions as it was.
        EXPECT_EQ(NullEntries(), kOmitted) << "pass " << pass;
    }
}

TEST(OptionalHostFunctions, NameTheFirstHostVersionThatHasThem) {
    ASSERT_EQ(std::size(host::kOptionalFunctionNames), 2u);
    EXPECT_STREQ(host::FirstVersionOf("XWF_OpenItem"), "16.5");
    EXPECT_STREQ(host::FirstVersionOf("XWF_Close"), "16.5");
    // A required name is no optional one.
    EXPECT_EQ(host::FirstVersionOf("XWF_Read"), nullptr);
    // A longer name that begins with a listed one must not match.
    EXPECT_EQ(host::FirstVersionOf("XWF_OpenItemEx"), nullptr);
}

}  // namespace
