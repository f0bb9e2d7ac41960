/*
 * Captures the exact bytes that the CRT print functions put on descriptor 1, and checks where the
 * standard streams lead once they are reopened. The printing tests run in this process and read
 * the bytes back from a temporary file. The reopening tests run their code through RunInChild,
 * because they change the streams and do not put them back. The test then looks in a pipe, a
 * pseudo terminal or a file for what was printed. A status of 2 tells that the session or terminal
 * could not be set up and that the call under test was not reached.
 */
#include "platform/crt_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "case_name.h"
#include "child_process.h"
#include "temp_folder.h"

namespace {

// What a piece of code writes to standard output, through a temporary file
// put in place of descriptor 1.
std::string CapturedOutput(const std::function<void()>& write) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "out";
    // Text still buffered from earlier belongs to the old target; without this flush it would land
    // in the file and count as output of write.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
    write();
    // What write printed may still sit in the stream's buffer. It must go out while descriptor 1
    // is the file, or it would appear on the restored output and be missing here.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct WideCase {
    const char* what;
    const char16_t* text;
    std::string utf8;
};

class PrintWide : public testing::TestWithParam<WideCase> {};

TEST_P(PrintWide, WritesUtf8) {
    EXPECT_EQ(CapturedOutput([] { CrtPrintWide(GetParam().text); }), GetParam().utf8);
}

// D83D DE00 joins into U+1F600, the four bytes F0 9F 98 80, while a surrogate without its partner
// becomes U+FFFD, EF BF BD. The lone_surrogates literals are split because a hex escape takes
// every hex digit that follows, and b is one.
INSTANTIATE_TEST_SUITE_P(Texts, PrintWide,
                         testing::Values(WideCase{"ascii", u"Hello\n", "Hello\n"},
                                         WideCase{"latin", u"caf\u00E9", "caf\xC3\xA9"},
                                         WideCase{"surrogate_pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                                         WideCase{"lone_surrogates",
                                                  u"a\xDC00"
                                                  u"b\xD800",
                                                  "a\xEF\xBF\xBD"
                                                  "b\xEF\xBF\xBD"},
                                         WideCase{"empty", u"", ""}, WideCase{"null", nullptr, "(null)"}),
                         CaseName());

// The byte is the code point, with no code page between: 0x82 becomes U+0082, written C2 82, and
// 0xFF becomes U+00FF, written C3 BF. Null prints nothing here, whereas CrtPrintWide prints
// "(null)" for it.
TEST(PrintNarrowWidened, EachByteIsTheCharacterOfItsNumber) {
    EXPECT_EQ(CapturedOutput([] { CrtPrintNarrowWidened("a\x82\xE9\xFF\n"); }), "a\xC2\x82\xC3\xA9\xC3\xBF\n");
    EXPECT_EQ(CapturedOutput([] { CrtPrintNarrowWidened(nullptr); }), "");
}

// There is no flush between the calls, so a function that wrote past the buffer of stdout could
// put its text ahead of the earlier pieces.
TEST(PrintNarrowWidened, OutputStaysInOrderWithNarrowStdio) {
    const std::string output = CapturedOutput([] {
        std::printf("1 ");
        CrtPrintWide(u"2 ");
        std::fputs("3 ", stdout);
        CrtPrintNarrowWidened("4");
    });
    EXPECT_EQ(output, "1 2 3 4");
    // Standard output was never given a wide orientation.
    EXPECT_LE(std::fwide(stdout, 0), 0);
}

// Reads from a descriptor until the text has arrived or a second has passed.
std::string ReadUntil(int descriptor, const std::string& wanted) {
    std::string received;
    char chunk[256];
    while (received.find(wanted) == std::string::npos) {
        pollfd ready{descriptor, POLLIN, 0};
        // The second is granted anew for each wait, so text that arrives in pieces may take longer
        // in all.
        if (poll(&ready, 1, 1000) <= 0) break;
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        // A count of 0 is the end of a pipe with no writer left. What came before the end or an
        // error is still returned.
        if (count <= 0) break;
        received.append(chunk, static_cast<std::size_t>(count));
    }
    return received;
}

// Owns both ends. An end is -1 if pipe failed or after CloseWrite, and closing -1 only fails with
// EBADF.
struct Pipe {
    Pipe() {
        int ends[2];
        if (pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        close(read);
        close(write);
    }
    // Closes the writing end, so that reading ends after what was written.
    void CloseWrite() {
        close(write);
        // The number may soon belong to another file, which the destructor would otherwise close.
        write = -1;
    }
    int read = -1;
    int write = -1;
};

// A pseudo terminal, which a child in a new session opens as its controlling
// terminal. Open it under ASSERT_NO_FATAL_FAILURE.
struct PseudoTerminal {
    PseudoTerminal() = default;
    // A copy would close the same master a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        if (master >= 0) close(master);
    }
    // This is no constructor because the ASSERT macros return from the function they stand in. The
    // subordinate side can be opened only after grantpt and unlockpt.
    void Open() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        name = ptsname(master);
    }
    int master = -1;
    std::string name;  // of the subordinate side
};

TEST(ReopenStandardOutput, ConsoleIsTheProcesssTerminal) {
    PseudoTerminal terminal;
    ASSERT_NO_FATAL_FAILURE(terminal.Open());
    Pipe output;
    const int status = RunInChild([&] {
        // A new session whose controlling terminal is the pseudo terminal.
        if (setsid() < 0 || open(terminal.name.c_str(), O_RDWR) < 0) return 2;
        // Output starts out in the pipe, so text that failed to move to the terminal would be
        // found there.
        dup2(output.write, STDOUT_FILENO);
        CrtReopenStandardOutput("CONOUT$", "w");
        std::printf("on the console\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadUntil(terminal.master, "on the console").find("on the console"), std::string::npos);
    // With the last writing end closed, an empty pipe reads as ended at once; left open, the read
    // below would wait for its timeout.
    output.CloseWrite();
    EXPECT_EQ(ReadUntil(output.read, "on the console"), "");
}

// CONOUT$ has nothing to open here, and the failed attempt must leave both the stream and its
// descriptor usable.
TEST(ReopenStandardOutput, WithoutTerminalStandardOutputIsKept) {
    Pipe output;
    const int status = RunInChild([&] {
        // A new session has no controlling terminal.
        if (setsid() < 0) return 2;
        dup2(output.write, STDOUT_FILENO);
        CrtReopenStandardOutput("CONOUT$", "w");
        std::printf("still here\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    output.CloseWrite();
    EXPECT_EQ(ReadUntil(output.read, "still here\n"), "still here\n");
}

TEST(ReopenStandardOutput, OtherNamesAreFiles) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "log.txt";
    const int status = RunInChild([&] {
        CrtReopenStandardOutput(path.c_str(), "w");
        std::printf("into the file\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "into the file");
}

// Standard error is reopened as standard output is, and leaves it alone.
TEST(ReopenStandardError, ConsoleIsTheProcesssTerminal) {
    PseudoTerminal terminal;
    ASSERT_NO_FATAL_FAILURE(terminal.Open());
    Pipe errors;
    Pipe output;
    // Each stream has its own pipe, which shows both an error text left behind and a standard
    // output moved by mistake.
    const int status = RunInChild([&] {
        if (setsid() < 0 || open(terminal.name.c_str(), O_RDWR) < 0) return 2;
        dup2(errors.write, STDERR_FILENO);
        dup2(output.write, STDOUT_FILENO);
        CrtReopenStandardError("CONOUT$", "w");
        std::fprintf(stderr, "error on the console\n");
        std::fflush(stderr);
        std::printf("output stays\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadUntil(terminal.master, "error on the console").find("error on the console"), std::string::npos);
    errors.CloseWrite();
    output.CloseWrite();
    EXPECT_EQ(ReadUntil(errors.read, "error on the console"), "");
    EXPECT_EQ(ReadUntil(output.read, "output stays\n"), "output stays\n");
}

TEST(ReopenStandardError, OtherNamesAreFiles) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "errors.txt";
    const int status = RunInChild([&] {
        CrtReopenStandardError(path.c_str(), "w");
        std::fprintf(stderr, "into the file\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "into the file");
}

}  // namespace
