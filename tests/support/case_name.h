// Names each case of a parameterised test after the `name` of its parameter.
// Header only: some test programs do not link the test host's support.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testhost {

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

}  // namespace testhost
