// A test host with scripts: a script folder, Python.cfg beside the host, and
// Quillon loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"
#include "tests/support/script_folder.h"

// A host handle made of a number, for calls whose handles the scripts only see.
inline void* Handle(std::uint64_t value) { return reinterpret_cast<void*>(value); }

class ScriptHost : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        ASSERT_TRUE(quillon.Loaded());
    }
    void TearDown() override {
        testhost::RemoveScriptList();
        testhost::Reset();
    }

    // Lists one script of the folder and starts Quillon.
    std::int32_t StartWith(const std::string& fileName, const std::string& source) {
        const auto script = scripts.Write(fileName, source);
        testhost::WriteScriptList({script.string()});
        return quillon.Start();
    }
    std::vector<std::string> LoggedCalls() const { return scripts.Lines("calls.log"); }
    // The logged calls of one entry point.
    std::vector<std::string> LoggedCallsTo(const std::string& entryPoint) const {
        std::vector<std::string> calls;
        for (const auto& call : LoggedCalls())
            if (call.rfind("('" + entryPoint + "'", 0) == 0) calls.push_back(call);
        return calls;
    }

    testhost::ScriptFolder scripts;
    testhost::QuillonExtension quillon;
};
