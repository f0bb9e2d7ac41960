// Names parameterised cases after their `what` member.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& testCase) const {
        return testCase.param.what;
    }
};
