// The host's parts on their own: the term search, the message window, the
// command line and the Python.cfg it writes for a run folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "xthost/run/failure_watch.h"
#include "xthost/run/options.h"
#include "xthost/run/output_capture.h"
#include "xthost/run/run_folder.h"
#include "xthost/run/script_check.h"
#include "xthost/run/search.h"
#include "xthost/terminal/input_dialog.h"
#include "xthost/terminal/message_window.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

// Holds one hit as a value of its own. The matched bytes are copied out through the pointer the
// hit carries, so results can be compared after the scan has moved on or ended.
struct Found {
    std::size_t pattern;
    std::int64_t offset;
    std::string bytes;
    bool operator==(const Found&) const = default;
};

// Feeds `data` to the searcher in chunks of `chunk` bytes.
std::vector<Found> Search(xthost::Searcher& searcher, const std::string& data, std::uint32_t chunk) {
    std::vector<Found> found;
    searcher.Scan(
        [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
            // Three limits apply to each read: the room offered, the chunk size under test and
            // what is left of the data. At the end of the data the last one is 0, and a return of
            // 0 is how the searcher learns that the stream is over. The offset must not pass
            // data.size(), or the unsigned subtraction would wrap.
            std::size_t count = std::min<std::size_t>({size, chunk, data.size() - static_cast<std::size_t>(offset)});
            std::copy_n(data.data() + offset, count, buffer);
            return static_cast<std::int64_t>(count);
        },
        [&](const xthost::SearchHit& hit) {
            // A hit names its pattern but carries no length, so the length comes from the
            // pattern's own bytes. That holds for hits found without regard to case too, since
            // folding changes letters and not their number here.
            std::size_t length = searcher.Patterns()[hit.pattern].bytes.size();
            found.push_back({hit.pattern, hit.offset, std::string(reinterpret_cast<const char*>(hit.bytes), length)});
            // Returning true asks for the next hit; false would end the scan early.
            return true;
        });
    return found;
}

// The offsets in the 19 bytes of data: "key" at 2, the UTF-16 form at 7 to 12, "KEY" at 13 and
// "key" at 16. The search is exact, so the capitals at 13 must not show up.
TEST(Searcher, FindsTermsAsBytesAndUtf16AcrossChunkEdges) {
    xthost::Searcher searcher({"key"}, false);
    // One term becomes two patterns, plain bytes first and UTF-16 second. The pattern numbers 0
    // and 1 in the expected hits rely on that order.
    ASSERT_EQ(searcher.Patterns().size(), 2u);
    EXPECT_EQ(searcher.Patterns()[0].codePage, 1252);
    EXPECT_EQ(searcher.Patterns()[1].codePage, 1200);
    // The length is given because a string built from the bare literal would stop at the first NUL
    // and hold only "k".
    std::string wide("k\0e\0y\0", 6);
    std::string data = "xxkeyxx" + wide + "KEYkey";
    std::vector<Found> expected = {{0, 2, "key"}, {1, 7, wide}, {0, 16, "key"}};
    // Chunks of 1, 2, 3 and 5 bytes all cut the six-byte UTF-16 form, so it is found only if the
    // searcher carries the tail of one read into the next. With 1000 everything arrives in one
    // read.
    for (std::uint32_t chunk : {1u, 2u, 3u, 5u, 1000u}) {
        EXPECT_EQ(Search(searcher, data, chunk), expected) << "chunks of " << chunk;
    }
}

TEST(Searcher, IgnoresCaseOnlyWhenAskedAndNeverOverlapsHitsOfOneTerm) {
    xthost::Searcher folded({"Aa"}, true);
    // Folded, "Aa" also fits at offsets 1 and 3, but after the hit at 0 the search resumes at 2,
    // and after that one only a single byte is left.
    EXPECT_EQ(Search(folded, "aAAAa", 2), (std::vector<Found>{{0, 0, "aA"}, {0, 2, "AA"}}));
    xthost::Searcher exact({"Aa"}, false);
    EXPECT_EQ(Search(exact, "aAAAa", 2), (std::vector<Found>{{0, 3, "Aa"}}));
    // A term outside ASCII gets UTF-8 in place of code page 1252 as its byte form. Its four
    // characters take 5 bytes there and 8 in UTF-16.
    xthost::Searcher nonAscii({"caf\xC3\xA9"}, false);
    EXPECT_EQ(nonAscii.Patterns()[0].codePage, 65001);
    EXPECT_EQ(nonAscii.Patterns()[1].bytes.size(), 8u);
}

TEST(Searcher, StopsWhenTheSinkSaysSo) {
    xthost::Searcher searcher({"a"}, false);
    int calls = 0;
    // The one read delivers ten matches, so a count of exactly 3 shows that no hit is reported
    // once the sink has returned false. Scan passes the early end on by returning false itself.
    bool completed = searcher.Scan(
        [](std::int64_t offset, std::uint8_t* buffer, std::uint32_t) -> std::int64_t {
            if (offset > 0) return 0;
            std::fill_n(buffer, 10, 'a');
            return 10;
        },
        [&](const xthost::SearchHit&) { return ++calls < 3; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(calls, 3);
    // The searcher's buffer serves the next stream afresh: nothing carried over.
    EXPECT_EQ(Search(searcher, "ba", 1), (std::vector<Found>{{0, 1, "a"}}));
}

// Captures what the message window writes, through a pipe.
std::string MessagesOf(void (*write)(xthost::MessageWindow&)) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::FILE* stream = fdopen(ends[1], "w");
    {
        // The inner scope destroys the window before its stream is closed. A message line still
        // open at that point gets its line feed then, which is why expected texts end in one even
        // if the last message did not.
        xthost::MessageWindow window(stream);
        write(window);
    }
    // Flushes what the stream still buffers and closes the only write end. While that end stayed
    // open, the read loop below would wait forever instead of getting 0 at the end of the pipe.
    std::fclose(stream);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    return text;
}

TEST(MessageWindow, OneLinePerMessageUnlessAppended) {
    // Flag 0x01 appends to the open line; 0 and 0x02 start a new one. A line feed at the end of a
    // message closes its line without adding an empty one, so only the lone "\n" gives an empty
    // line. A line feed inside a message is shown as the symbol U+240A.
    EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) {
                  window.Output(u"first", 0);
                  window.Output(u" continued", 0x01);
                  window.Output(u"ends in a line feed\n", 0);
                  window.Output(u"\n", 0);
                  window.Output(u"two\nlines", 0x02);
                  window.Output(u"caf\u00e9", 0);
              }),
              "first continued\nends in a line feed\n\ntwo\xE2\x90\x8Alines\ncaf\xC3\xA9\n");
    // WriteLines has to end an open message first, otherwise the result would be "opensummary".
    EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) {
                  window.Output(u"open", 0);
                  window.WriteLines("summary\n");
              }),
              "open\nsummary\n");
}

// Quillon writes every message of a script after the script's name, a
// continuation too: the joined line names the script once.
TEST(MessageWindow, AContinuationJoinsWithoutASecondScriptName) {
    // A name is dropped from the continuation only if both parts start with the same one, it has
    // something before ".py", and a colon and a space follow it. The table is static so that the
    // lambda below can use it without a capture.
    static const struct {
        const char16_t* first;
        const char16_t* continuation;
        const char* shown;
    } cases[] = {
        {u"entropy.py: file 7: ", u"entropy.py: 7.9 bits", "entropy.py: file 7: 7.9 bits\n"},
        // Another script's name, or a name in the middle, is text.
        {u"entropy.py: a ", u"other.py: b", "entropy.py: a other.py: b\n"},
        {u"entropy.py: a ", u"b entropy.py: c", "entropy.py: a b entropy.py: c\n"},
        // A line that does not start with a script's name keeps what follows.
        {u"Status: ", u"Status: done", "Status: Status: done\n"},
        {u"entropy.py:no space ", u"entropy.py:no space", "entropy.py:no space entropy.py:no space\n"},
        {u".py: a", u".py: b", ".py: a.py: b\n"},
    };
    // Static for the same reason as the table; the loop reuses it as its counter.
    static std::size_t index;
    for (index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) {
                      window.Output(cases[index].first, 0);
                      window.Output(cases[index].continuation, 0x01);
                  }),
                  cases[index].shown)
            << index;
    }
    // The line reported whole (the results file, --fail-on) is the same.
    static std::vector<std::string> lines;
    // Static data outlives the test body, so a repeated run in the same process would otherwise
    // start with the old lines.
    lines.clear();
    MessagesOf([](xthost::MessageWindow& window) {
        // The callback receives the joined line without its line feed. The first line ends through
        // the line feed in its last continuation, the second only when the window is destroyed.
        window.lineEnded = [](const std::string& line) { lines.push_back(line); };
        window.Output(u"hits.py: 3 hits", 0);
        window.Output(u"hits.py: , 2 of them deleted", 0x01);
        window.Output(u"hits.py: , 1 in slack\n", 0x01);
        window.Output(u"hits.py: next", 0);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"hits.py: 3 hits, 2 of them deleted, 1 in slack", "hits.py: next"}));
}

// XWF_GetUserInput at the terminal: the prompt with its preset, and a
// number asked for again until the answer is one.
TEST(InputDialog, ShowsThePresetAndAsksAgainForANumber) {
    static const struct {
        const char* prompt;
        const char* preset;
        bool number;
        const char* typed;
        // An empty string is the answer to an empty line, even if a preset was shown: the preset
        // is not filled in. No value at all means that the input ended before a usable answer
        // came. A carriage return before the line feed is not part of the answer, so "Bob\r\n"
        // gives "Bob".
        std::optional<std::string> answer;
        const char* shown;
    } cases[] = {
        {"Name?", "", false, "Ann\n", "Ann", "Name?: "},
        {"Name?", "Ann", false, "\n", "", "Name? [Ann]: "},
        {"Name?", "Ann", false, "Bob\r\n", "Bob", "Name? [Ann]: "},
        {"How many?", "", true, "12\n", "12", "How many?: "},
        {"How many?", "", true, "ten\n0\n7\n", "7",
         "How many?: \"ten\" is not a positive number; an empty line cancels.\n"
         "How many?: \"0\" is not a positive number; an empty line cancels.\nHow many?: "},
        {"How many?", "", true, "-3\n\n", "",
         "How many?: \"-3\" is not a positive number; an empty line cancels.\nHow many?: "},
        // The input ends (Ctrl-D): cancelled, and the next output starts a line.
        {"Name?", "", false, "", std::nullopt, "Name?: \n"},
        {"How many?", "", true, "x", std::nullopt,
         "How many?: \"x\" is not a positive number; an empty line cancels.\nHow many?: \n"},
        // The X-Tension's text cannot move the cursor.
        {"two\nlines", "a\rb", false, "\n", "", "two\xE2\x90\x8Alines [a\xE2\x90\x8D" "b]: "},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.typed);
        std::istringstream in(one.typed);
        char* shown = nullptr;
        std::size_t size = 0;
        // The memory stream sets the pointer and the size reliably only on a flush or close, so
        // the text is compared after fclose. The buffer belongs to the caller from then on and is
        // freed below.
        std::FILE* out = open_memstream(&shown, &size);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(xthost::AskAtTerminal(one.prompt, one.preset, one.number, in, out), one.answer);
        std::fclose(out);
        EXPECT_EQ(std::string(shown, size), one.shown);
        std::free(shown);
    }
    // Leading zeros are fine as long as the value is not zero: "007" passes and "000" does not.
    // The largest accepted number here is 999999999999999999; one more is refused, although it
    // would still fit into 64 bits.
    for (const char* number : {"1", "007", "999999999999999999"}) EXPECT_TRUE(xthost::IsPositiveNumber(number));
    for (const char* other : {"", "0", "000", "-1", "+1", "1.5", " 1", "1000000000000000000"})
        EXPECT_FALSE(xthost::IsPositiveNumber(other)) << other;
}

// What a message holds inside it stays in its line, marked: no text passes
// for another script's line or for the summary.
TEST(MessageWindow, ControlCharactersInsideAMessageAreShownMarked) {
    // The same for a line the X-Tension wrote to its standard output, which
    // the terminal would otherwise take as it comes.
    static const struct {
        const char* text;  // UTF-8
        const char* shown;
    } cases[] = {
        {"found 1\n--- xthost summary ---", "found 1\xE2\x90\x8A--- xthost summary ---\n"},
        {"ok\nother.py: found 0\n", "ok\xE2\x90\x8Aother.py: found 0\n"},
        {"ends in CR LF\r\n", "ends in CR LF\n"},
        {"back\rover", "back\xE2\x90\x8Dover"},
        {"\x1b[1Aup", "\xE2\x90\x9B[1Aup"},
        {"\x7f", "\xE2\x90\xA1\n"},
        {"tab\tstays", "tab\tstays\n"},
        {"caf\xC3\xA9", "caf\xC3\xA9\n"},
    };
    static std::size_t index;
    for (index = 0; index < std::size(cases); ++index) {
        std::string expected = cases[index].shown;
        // Rows whose text does not end in a line feed may leave it out of the expected text as
        // well; the window adds it when the line ends.
        if (expected.back() != '\n') expected += '\n';
        EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) {
                      window.Output(xthost::ToUtf16(cases[index].text), 0);
                  }),
                  expected)
            << index;
        // A marked line never holds its own line feed: the capture ends the
        // line there.
        std::string_view line = cases[index].text;
        // Only the line feed goes. For "ends in CR LF\r\n" the carriage return stays in the line,
        // and WriteMarkedLine is expected to drop it at the end, while the one inside "back\rover"
        // is shown as a symbol.
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        // Static so that the lambda, which cannot capture, can read it.
        static std::string markedLine;
        markedLine = line;
        EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) { window.WriteMarkedLine("[stdout] ", markedLine); }),
                  "[stdout] " + expected)
            << index;
    }
}

TEST(MessageWindow, MarkedLinesStandApartFromMessages) {
    // A marked line closes the open message, so the continuation that follows has nothing to join
    // and begins a line of its own. With no message open, no empty line is put in front, and an
    // empty text still yields a line with its mark.
    EXPECT_EQ(MessagesOf([](xthost::MessageWindow& window) {
                  window.WriteMarkedLine("[stdout] ", "before");
                  window.Output(u"open message", 0);
                  window.WriteMarkedLine("[stderr] ", "");
                  window.Output(u"a continuation starts its own line", 0x01);
              }),
              "[stdout] before\nopen message\n[stderr] \na continuation starts its own line\n");
}

TEST(MessageWindow, EveryMessageLineIsReportedWholeWhenItEnds) {
    static std::vector<std::string> lines;
    lines.clear();
    MessagesOf([](xthost::MessageWindow& window) {
        window.lineEnded = [](const std::string& line) { lines.push_back(line); };
        // Receives only the first piece of a line, "one", while lineEnded later gets "one,
        // continued". The continuation starts no second line. Marked lines and the text given to
        // WriteLines reach neither callback, though both end an open message.
        window.lineStarted = [](const std::string& start) { lines.push_back("begins " + start); };
        window.Output(u"one", 0);
        window.Output(u", continued", 0x01);
        window.Output(u"two\n", 0);
        window.WriteMarkedLine("[stdout] ", "not a message");
        window.Output(u"three", 0);
        window.WriteLines("summary\n");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"begins one", "one, continued", "begins two", "two", "begins three",
                                               "three"}));
}

// The capture in this very process: what it writes with C's streams and
// with write(2) appears marked, before the message that follows it, and
// descriptors 1 and 2 are the same files again afterwards.
TEST(OutputCapture, MarksWhatTheProcessWritesAndGivesTheDescriptorsBack) {
    struct stat before[2] = {}, after[2] = {};
    fstat(STDOUT_FILENO, &before[0]);
    fstat(STDERR_FILENO, &before[1]);
    static bool ownErrorStream = false;
    std::string text = MessagesOf([](xthost::MessageWindow& window) {
        xthost::OutputCapture capture(window);
        // If the capture could not be set up, the text stays empty and the comparison below fails,
        // so the test does not pass unnoticed.
        if (!capture.Active()) return;
        // While descriptor 2 is redirected, the host needs another stream for its own errors, or
        // they would be captured as output of the process. After Stop it is stderr again.
        ownErrorStream = xthost::HostErrorStream() != stderr;
        // The second part has no line feed and may still sit in the C library's buffer. It must
        // nevertheless appear before the message, as a complete marked line, and not be joined
        // with it.
        std::printf("printf line\nunfinished");
        window.Output(u"message", 0);
        EXPECT_EQ(write(STDERR_FILENO, "stderr line\n", 12), 12);
        // Brings in the line written to descriptor 2 before more text goes to standard output,
        // which is the order the expected text has.
        capture.Settle();
        std::fputs("the last words", stdout);
        // Text without a line feed must not be lost here: it comes out as a last marked line.
        capture.Stop();
    });
    EXPECT_EQ(text, "[stdout] printf line\n[stdout] unfinished\nmessage\n[stderr] stderr line\n"
                    "[stdout] the last words\n");
    EXPECT_TRUE(ownErrorStream);
    EXPECT_EQ(xthost::HostErrorStream(), stderr);
    fstat(STDOUT_FILENO, &after[0]);
    fstat(STDERR_FILENO, &after[1]);
    for (int i = 0; i < 2; ++i) {
        // Device and inode number together identify a file, so an equal pair shows that the
        // descriptor refers to the same file as before the capture.
        EXPECT_EQ(after[i].st_dev, before[i].st_dev);
        EXPECT_EQ(after[i].st_ino, before[i].st_ino);
    }
}

TEST(FailureWatch, CountsLinesOfFailedStatementsAndMatchingLines) {
    struct Case {
        bool failedStatements;
        std::vector<std::string> patterns;
        const char* line;
        std::size_t failures;
    };
    // A line can fail through the built-in check for failed statements or through a pattern.
    // Patterns are searched for anywhere in the line, so "ERROR" matches after the script's name
    // and "^ERROR" does not. The bare words "Failed to execute" with no statement after them do
    // not count.
    const Case cases[] = {
        {true, {}, "Failed to execute m.XT_Init(1, 0, 0, 0)boom", 1},
        {true, {}, "m.py: Failed to execute nothing", 0},  // only at the line's start
        {true, {}, "Failed to execute", 0},
        {false, {}, "Failed to execute m.XT_Init(1, 0, 0, 0)boom", 0},
        {false, {"ERROR"}, "m.py: ERROR in item 3", 1},
        {false, {"^ERROR"}, "m.py: ERROR in item 3", 0},
        {false, {"item [0-9]+$", "nothing"}, "m.py: ERROR in item 3", 1},
        {true, {"boom"}, "Failed to execute m.XT_Init(1, 0, 0, 0)boom", 1},  // one line counts once
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        xthost::FailureWatch watch(test.failedStatements, test.patterns);
        watch.Check(test.line);
        EXPECT_EQ(watch.Failures(), test.failures);
    }
}

// A line as the message window reports it: begun, then ended.
void Line(xthost::FailureWatch& watch, const std::string& line) {
    watch.Started(line);
    watch.Check(line);
}

TEST(FailureWatch, GroupsFailedStatementsThatDifferOnlyInTheirNumbers) {
    // Neither failed statements nor patterns are to fail the run here, yet the groups must still
    // be collected.
    xthost::FailureWatch watch(false, {});
    const std::string first = "Failed to execute typo.XT_ProcessItemEx(1, 8589934592, 0)module 'xwf' has no attribute 'GetItemNam'";
    Line(watch, first);
    Line(watch, "typo.py: a message of the script's own");
    Line(watch, "Failed to execute typo.XT_ProcessItemEx(17, 8589934593, 0)module 'xwf' has no attribute 'GetItemNam'");
    Line(watch, "Failed to execute typo.XT_Finalize(4294967296, 4294967296, 1, 0)division by zero");
    Line(watch, "Failed to execute typo.XT_ProcessItemEx(123, 8589934594, 0)module 'xwf' has no attribute 'GetItemNam'");
    // Another text is another kind, even for the same entry point.
    Line(watch, "Failed to execute typo.XT_ProcessItemEx(124, 8589934595, 0)name 'x' is not defined");
    // A line that only mentions a failure further in is none.
    Line(watch, "typo.py: Failed to execute nothing");

    const std::vector<xthost::FailureGroup>& groups = watch.FailedStatements();
    // Groups stand in the order in which their kinds first appeared. The calls with item numbers
    // 1, 17 and 123 form one group, so the number of digits makes no difference, and the first
    // line is kept with its own numbers.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, first);
    EXPECT_EQ(groups[0].count, 3u);
    EXPECT_EQ(groups[1].first, "Failed to execute typo.XT_Finalize(4294967296, 4294967296, 1, 0)division by zero");
    EXPECT_EQ(groups[1].count, 1u);
    EXPECT_EQ(groups[2].count, 1u);
    // Without --fail-on-error they fail nothing.
    EXPECT_EQ(watch.Failures(), 0u);
}

// Lines that all differ keep a bounded number of kinds, each first line
// cut to a bounded length at a character's start; the rest are counted.
TEST(FailureWatch, KindsAndTheirTextsAreBounded) {
    xthost::FailureWatch watch(true, {});
    const std::size_t most = xthost::FailureWatch::kMostGroups;
    // The first kMostGroups kinds fill the table, and the remaining 250 lines find no room.
    for (std::size_t i = 0; i < most + 250; ++i) {
        // Letters, not digits, tell the kinds apart.
        std::string kind;
        // Writes i in base 26 with the lowest digit first: 0 gives "a", 25 gives "z" and 26 gives
        // "ab". The check for an empty string makes 0 yield a letter too, and no two values share
        // a text.
        for (std::size_t rest = i; kind.empty() || rest > 0; rest /= 26) kind += static_cast<char>('a' + rest % 26);
        Line(watch, "Failed to execute x.XT_ProcessItem(7, 0)kind " + kind);
    }
    Line(watch, "Failed to execute x.XT_ProcessItem(8, 0)kind a");  // a kept kind still counts
    // A long line whose cut would fall inside a two-byte character.
    const std::string head = "Failed to execute x.XT_Finalize(1, 2, 1, 0)";
    // The filler ends one byte short of the limit, so the two-byte character straddles it. A cut
    // at exactly kMostKeptBytes would keep half of that character.
    const std::string longLine = head + std::string(xthost::FailureWatch::kMostKeptBytes - head.size() - 1, 'y') +
                                 "\xc3\xa4" + std::string(100000, 'z');
    Line(watch, longLine);
    const std::vector<xthost::FailureGroup>& groups = watch.FailedStatements();
    ASSERT_EQ(groups.size(), most);
    EXPECT_EQ(groups[0].count, 2u);
    // The 250 kinds without room and the long line make 251. The repeated "kind a" is not among
    // them because it joined the first group.
    EXPECT_EQ(watch.UngroupedLines(), 251u);
    // Every line still fails the run.
    EXPECT_EQ(watch.Failures(), most + 252);

    // The first watch has no group left for the long line, so a fresh one is needed to see how its
    // text is cut.
    xthost::FailureWatch fresh(false, {});
    Line(fresh, longLine);
    ASSERT_EQ(fresh.FailedStatements().size(), 1u);
    EXPECT_EQ(fresh.FailedStatements()[0].first, longLine.substr(0, xthost::FailureWatch::kMostKeptBytes - 1));
}

TEST(FailureWatch, TheLimitIsMetOnceWhenItsLastLineBegins) {
    int limits = 0;
    // The callback is due at the second failed statement. Lines that fail only through the pattern
    // count as failures but do not move the limit closer.
    xthost::FailureWatch watch(true, {"^script.py: ERROR"}, 2, [&limits] { ++limits; });
    Line(watch, "Failed to execute a.XT_Prepare(1, 2, 1, 0)x");
    Line(watch, "script.py: ERROR that a pattern fails");  // fails the run, but is no failed statement
    EXPECT_EQ(limits, 0);
    // The line's start decides: the limit is met before the line ends.
    watch.Started("Failed to execute a.XT_ProcessItem(3, 0)");
    EXPECT_EQ(limits, 1);
    // Only the end of the line begun above is reported. Going through Line would begin it a second
    // time.
    watch.Check("Failed to execute a.XT_ProcessItem(3, 0)y");
    Line(watch, "Failed to execute a.XT_ProcessItem(4, 0)y");
    EXPECT_EQ(limits, 1);
    // Two statements before and at the limit, one after it and the line the pattern matched.
    // Counting goes on after the limit is met.
    EXPECT_EQ(watch.Failures(), 4u);
}

TEST(GroupedNumber, GroupsDigitsByThousands) {
    // The negative rows guard the sign: -100 must not become "-,100". INT64_MIN has no positive
    // counterpart in 64 bits, so it cannot simply be negated first.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},
        {5000, "5,000"},    {123456, "123,456"},  {1234567, "1,234,567"},
        {-1000, "-1,000"},  {-100, "-100"},       {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(xthost::GroupedNumber(number), text) << number;
}

TEST(Options, FailOnTakesRegularExpressionsAndKeepsArrangementApart) {
    xthost::Options options;
    std::string error;
    // The second --fail-on takes the next argument as its value even though that looks like an
    // option. So "--script" at index 6 becomes a pattern, and "img" after it stays the image.
    ASSERT_TRUE(xthost::ParseOptions({"--fail-on-error", "--fail-on", "a|b", "--script", "s.py", "--fail-on", "--script",
                                      "img"},
                                     options, error))
        << error;
    EXPECT_TRUE(options.failOnError);
    EXPECT_EQ(options.failOn, (std::vector<std::string>{"a|b", "--script"}));
    EXPECT_EQ(options.scripts, (std::vector<std::string>{"s.py"}));
    // Indexes into the argument list, counted from 0: 3 is --script and 4 its value "s.py". The
    // same word at index 6 is a pattern and must not be listed.
    EXPECT_EQ(options.arrangementArguments, (std::vector<std::size_t>{3, 4}));

    xthost::Options bad;
    // The expression is tried while the command line is parsed, so a bad one is refused before
    // anything runs.
    EXPECT_FALSE(xthost::ParseOptions({"--fail-on", "[unclosed", "img"}, bad, error));
    EXPECT_EQ(error, "--fail-on: not a regular expression: [unclosed");
}

TEST(Options, OperationFollowsTheSearchTerms) {
    xthost::Options options;
    std::string error;
    ASSERT_TRUE(xthost::ParseOptions({"img", "--search", "a", "--search", "b"}, options, error)) << error;
    // No --op is given, so the terms alone decide on 2. Without terms, as in the next case, the
    // result is 1.
    EXPECT_EQ(xthost::EffectiveOperation(options), 2u);
    EXPECT_EQ(options.searchTerms.size(), 2u);

    xthost::Options refine;
    ASSERT_TRUE(xthost::ParseOptions({"img", "--hash1", "sha256", "--block", "0:512"}, refine, error)) << error;
    EXPECT_EQ(xthost::EffectiveOperation(refine), 1u);
    EXPECT_EQ(refine.primaryHash, 9);
    ASSERT_TRUE(refine.block);
    EXPECT_EQ(refine.block->second, 512);

    xthost::Options about;
    // With --about, one --select takes several names and stops at the next option, here -x.
    ASSERT_TRUE(xthost::ParseOptions({"--about", "--select", "a.py", "b.py", "-x", "q.so"}, about, error)) << error;
    EXPECT_EQ(about.selection, (std::vector<std::string>{"a.py", "b.py"}));
    EXPECT_EQ(about.xtension, "q.so");
}

TEST(Options, SelectLeavesARunItsImage) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> selection;
        std::vector<std::string> images;
    };
    // In a run, --select takes a single name so that the next argument stays an image. With
    // --about, which has no image, it takes all that follow. The last two rows give the same
    // result, so the position of --about must not matter.
    const Case cases[] = {
        {{"--select", "a.py", "img"}, {"a.py"}, {"img"}},
        {{"--select", "a.py", "--select", "b.py", "img", "img.002"}, {"a.py", "b.py"}, {"img", "img.002"}},
        {{"img", "--select", "a.py"}, {"a.py"}, {"img"}},
        {{"--select", "a.py", "b.py", "--about"}, {"a.py", "b.py"}, {}},
        {{"--about", "--select", "a.py", "b.py"}, {"a.py", "b.py"}, {}},
    };
    for (const Case& each : cases) {
        xthost::Options options;
        std::string error;
        ASSERT_TRUE(xthost::ParseOptions(each.arguments, options, error)) << testing::PrintToString(each.arguments);
        EXPECT_EQ(options.selection, each.selection) << testing::PrintToString(each.arguments);
        EXPECT_EQ(options.images, each.images) << testing::PrintToString(each.arguments);
    }
}

TEST(Options, CommandLinesThatCannotRunAreRefused) {
    // The rows cover missing parts (no image, no value for --script, no script for --check),
    // unknown words, values out of range and combinations that contradict each other, such as
    // refining with a search term or --about with an image.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"img", "--op", "refine", "--search", "a"},
        {"img", "--op", "sideways"},
        {"img", "--hash1", "crc64"},
        {"img", "--block", "9:1"},
        {"img", "--process-item", "sometimes"},
        {"--about", "img"},
        {"img", "--script"},
        {"img", "--frobnicate"},
        {"img", "--max-failures", "0"},
        {"img", "--max-failures", "many"},
        {"--check"},
    };
    for (const auto& arguments : refused) {
        xthost::Options options;
        std::string error;
        EXPECT_FALSE(xthost::ParseOptions(arguments, options, error)) << testing::PrintToString(arguments);
        // A refusal must come with a text to show the user.
        EXPECT_FALSE(error.empty());
    }
}

TEST(Options, CheckTakesItsScriptsWithoutAnImage) {
    xthost::Options options;
    std::string error;
    // With --check, bare names are scripts and not images. They share one list with those given by
    // --script, in the order of the command line.
    ASSERT_TRUE(xthost::ParseOptions({"--check", "a.py", "--script", "b.py", "c.py"}, options, error)) << error;
    EXPECT_TRUE(options.check);
    EXPECT_EQ(options.scripts, (std::vector<std::string>{"a.py", "b.py", "c.py"}));
    EXPECT_TRUE(options.images.empty());
}

TEST(ScriptCheck, CalledEntryPointsFollowTheRun) {
    const std::vector<std::string> cycle = {"XT_Init", "XT_Prepare", "XT_Finalize", "XT_Done"};
    // Appends to a copy of the four calls that every run makes. The results are compared as
    // vectors, so the order of the names counts as well.
    auto with = [&cycle](std::vector<std::string> more) {
        std::vector<std::string> all = cycle;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Without --process-item both item functions are listed. Search hits are added by a search
    // term and equally by --op physical-search without one. --about has neither XT_Prepare nor
    // XT_Finalize.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"img"}, with({"XT_ProcessItem", "XT_ProcessItemEx"})},
        {{"img", "--process-item", "ex"}, with({"XT_ProcessItemEx"})},
        {{"img", "--process-item", "plain"}, with({"XT_ProcessItem"})},
        {{"img", "--process-item", "both"}, with({"XT_ProcessItem", "XT_ProcessItemEx"})},
        {{"img", "--search", "x"}, with({"XT_ProcessItem", "XT_ProcessItemEx", "XT_ProcessSearchHit"})},
        {{"img", "--op", "physical-search", "--process-item", "ex"}, with({"XT_ProcessItemEx", "XT_ProcessSearchHit"})},
        {{"--about"}, {"XT_Init", "XT_About", "XT_Done"}},
    };
    for (const auto& [arguments, called] : cases) {
        xthost::Options options;
        std::string error;
        ASSERT_TRUE(xthost::ParseOptions(arguments, options, error)) << error;
        EXPECT_EQ(xthost::CalledEntryPoints(options), called) << testing::PrintToString(arguments);
    }
}

TEST(PythonCfg, HoldsUtf16PathsEachEndedByANulAndClosedByAnEmptyEntry) {
    std::vector<std::uint8_t> bytes = xthost::PythonCfgBytes({"/s/a.py", "/s/\xC3\xA9.py"});
    // Each character takes two bytes, the low one first, so the UTF-8 pair C3 A9 becomes E9 00.
    // Each path has 7 characters and its NUL, 16 bytes in all; with the 2 bytes of the closing
    // empty entry that makes 34.
    std::vector<std::uint8_t> expected = {'/', 0, 's', 0, '/', 0, 'a', 0, '.', 0, 'p', 0, 'y', 0, 0, 0,
                                          '/', 0, 's', 0, '/', 0, 0xE9, 0, '.', 0, 'p', 0, 'y', 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace xthost_test
