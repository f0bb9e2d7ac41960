// The debugging options on the command line, and what the host's side of
// debugging passes into the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xthost/run/debug_aids.h"
#include "xthost/run/host_python.h"
#include "xthost/run/options.h"

namespace {

TEST(DebugOptions, DebugpyTakesAPortAndAnOptionalHost) {
    struct Case {
        std::string given;
        std::string host;
        int port;
    };
    // A port alone means the loopback address. Otherwise the last colon separates the port, so
    // "::1:65535" gives host "::1" and port 65535. Ports 1 and 65535 are the two ends of the
    // accepted range.
    const std::vector<Case> cases = {
        {"5678", "127.0.0.1", 5678},
        {"0.0.0.0:9000", "0.0.0.0", 9000},
        {"localhost:1", "localhost", 1},
        {"::1:65535", "::1", 65535},
    };
    for (const Case& each : cases) {
        xthost::Options options;
        std::string error;
        ASSERT_TRUE(xthost::ParseOptions({"--debugpy", each.given, "img"}, options, error)) << each.given << error;
        // The checks below dereference the optional, so an absent value must stop the test here.
        ASSERT_TRUE(options.debugpy.has_value());
        EXPECT_EQ(options.debugpy->host, each.host) << each.given;
        EXPECT_EQ(options.debugpy->port, each.port) << each.given;
        EXPECT_FALSE(xthost::TerminalRun(options)) << "debugpy leaves the output captured";
    }
}

// pdb and the console need the real terminal for their prompts, so either option alone turns
// TerminalRun on, and a plain run leaves it off.
TEST(DebugOptions, PdbAndConsoleGiveTheTerminalToTheScript) {
    for (const char* option : {"--pdb", "--console"}) {
        xthost::Options options;
        std::string error;
        ASSERT_TRUE(xthost::ParseOptions({option, "img"}, options, error)) << error;
        EXPECT_TRUE(xthost::TerminalRun(options)) << option;
    }
    xthost::Options plain;
    std::string error;
    ASSERT_TRUE(xthost::ParseOptions({"img"}, plain, error));
    EXPECT_FALSE(xthost::TerminalRun(plain));
}

TEST(DebugOptions, CommandLinesThatCannotDebugAreRefused) {
    // The rows cover a missing value, ports just outside 1 to 65535, an empty port or host, a word
    // that is no number, two debuggers at once, debugging combined with --about, and a console
    // without an image to open.
    const std::vector<std::vector<std::string>> refused = {
        {"img", "--debugpy"},
        {"img", "--debugpy", "0"},
        {"img", "--debugpy", "65536"},
        {"img", "--debugpy", "host:"},
        {"img", "--debugpy", ":5678"},
        {"img", "--debugpy", "port"},
        {"img", "--pdb", "--debugpy", "5678"},
        {"--about", "--console"},
        {"--about", "--pdb"},
        {"--console"},
    };
    for (const auto& arguments : refused) {
        xthost::Options options;
        std::string error;
        EXPECT_FALSE(xthost::ParseOptions(arguments, options, error)) << testing::PrintToString(arguments);
        // A refusal must also explain itself, since the message is all that the user gets to see.
        EXPECT_FALSE(error.empty()) << testing::PrintToString(arguments);
    }
}

// The folder and the ".py" ending are removed. An empty result means there is no module to watch.
// The ending is matched by case, so "Tag.PY" gives none.
TEST(DebugAids, ScriptsAreWatchedUnderTheirModuleNames) {
    EXPECT_EQ(xthost::ScriptModuleName("/cases/triage.py"), "triage");
    EXPECT_EQ(xthost::ScriptModuleName("relative/my_script.py"), "my_script");
    // A folder entry, and a file Quillon would not import as a script.
    EXPECT_EQ(xthost::ScriptModuleName("/cases/scripts"), "");
    EXPECT_EQ(xthost::ScriptModuleName("/cases/Tag.PY"), "");
}

// Quotes and backslashes get a backslash, and control characters become \x escapes, so a line feed
// is written as \x0a and can't break the literal. Bytes above 0x7F pass unchanged, which keeps
// UTF-8 text such as C3 A9 whole.
TEST(DebugAids, TextsReachPythonAsLiteralsOfTheSameBytes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "'plain'"},
        {"it's", "'it\\'s'"},
        {"back\\slash", "'back\\\\slash'"},
        {"line\nfeed\x7f", "'line\\x0afeed\\x7f'"},
        {"Failed to execute m.XT_ProcessItemEx(1, 2, 0)\xc3\xa9",
         "'Failed to execute m.XT_ProcessItemEx(1, 2, 0)\xc3\xa9'"},
    };
    for (const auto& [text, literal] : cases) EXPECT_EQ(xthost::PythonLiteral(text), literal);
}

}  // namespace
