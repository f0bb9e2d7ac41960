// The lookup pass, run inside a host that lacks the names in OMITTED_NAMES.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_functions.h"

extern "C" std::int64_t XWF_GetItemSize(std::int32_t itemId);

namespace {

const std::set<std::string> kOmitted = {OMITTED_NAMES};

std::set<std::string> NullEntries() {
    std::set<std::string> names;
#define HOST_FUNCTION(name, type) \
    if (host::functions.name == nullptr) names.insert(#name);
#include "host/host_function_names.def"
#undef HOST_FUNCTION
    return names;
}

TEST(HostFunctionTable, ListsTheSixtySixNamesInLookupOrder) {
    ASSERT_EQ(host::kFunctionNames.size(), 66u);
    EXPECT_STREQ(host::kFunctionNames.front(), "XWF_GetSize");
    EXPECT_STREQ(host::kFunctionNames[29], "XWF_OutputMessage");
    EXPECT_STREQ(host::kFunctionNames[60], "XWF_GetProp");
    EXPECT_STREQ(host::kFunctionNames.back(), "XWF_GetColumnTitle");
}

TEST(HostFunctionTable, EveryPassFillsWhatTheHostHasAndCountsTheRest) {
    for (int pass = 1; pass <= 2; ++pass) {
        EXPECT_EQ(host::ObtainFunctionPointers(), static_cast<std::int32_t>(kOmitted.size())) << "pass " << pass;
        EXPECT_EQ(NullEntries(), kOmitted) << "pass " << pass;
    }
}

TEST(HostFunctionTable, EntriesPointAtTheHostsOwnFunctions) {
    host::ObtainFunctionPointers();
    if (kOmitted.count("XWF_GetItemSize") == 0) {
        EXPECT_EQ(reinterpret_cast<void*>(host::functions.XWF_GetItemSize), reinterpret_cast<void*>(&XWF_GetItemSize));
    }
}

}  // namespace
