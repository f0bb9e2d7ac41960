/*
 * Turns the command line into an Options value for main.cpp and holds the usage text printed
 * there. ParseOptions walks the arguments once from left to right, storing flags directly and
 * passing numbers, operations, addresses and byte ranges through the small parsers above it. Rules
 * that involve several options are checked only after that walk, when the whole line is known. The
 * first problem found ends the parse with false and a one-line reason in error, and options may by
 * then be partly filled. The operation is resolved by EffectiveOperation both for the last check
 * and for the run, so the two cannot disagree.
 */
#include "xthost/run/options.h"

#include <algorithm>
#include <charconv>
#include <regex>

#include "xthost/evidence/digests.h"

namespace xthost {

// Kept by hand beside ParseOptions: a new option, default or limit has to be changed in both
// places. main prints it through "%s" or with fputs, so a percent sign in it is plain text, and
// since neither adds a line end, the text ends with its own.
const char* const kUsage =
    "Usage: xthost [options] IMAGE [SEGMENT...]\n"
    "       xthost --about [--select FILE...] [-x XTENSION]\n"
    "       xthost --check [--op OPERATION] [--about] SCRIPT...\n"
    "Plays the forensic host toward an X-Tension over a disk image: raw (single or\n"
    "split), E01, a partitioned disk or a bare file system.\n"
    "\n"
    "  -x, --xtension FILE   the X-Tension to load (default: Quillon.so beside xthost)\n"
    "  --script FILE         run with a Python.cfg that lists FILE (repeatable); xthost\n"
    "                        arranges a run folder holding itself and that Python.cfg\n"
    "  --run-folder DIR      where to arrange it (kept, and used even without --script,\n"
    "                        e.g. with the Python.cfg that --about wrote there);\n"
    "                        default: a temporary folder\n"
    "  --op OPERATION        run, refine, logical-search, physical-search or a number\n"
    "                        (default: refine; logical-search when --search is given)\n"
    "  --process-item KIND   ex, plain or both: which per-item entry point is called\n"
    "                        (default: XT_ProcessItemEx when exported, else XT_ProcessItem)\n"
    "  --search TERM         search every item's data for TERM (repeatable), in ASCII\n"
    "                        and UTF-16LE\n"
    "  --ignore-case         search without regard to case (ASCII letters)\n"
    "  --input TEXT          the examiner's answer to the X-Tension's next input\n"
    "                        dialog (repeatable, in order); without one a dialog is\n"
    "                        answered at the terminal, else cancelled\n"
    "  --case-title TEXT     the case's title, as the X-Tension asks for it\n"
    "  --examiner TEXT       the case's examiner\n"
    "  --hash1 TYPE          primary hash: md5, sha1, sha256 or none (default md5)\n"
    "  --hash2 TYPE          secondary hash (default sha1)\n"
    "  --block START:END     the block selected in every volume (byte offsets)\n"
    "  --no-summary          leave out the summary at the end of the run\n"
    "  --fail-on-error       exit code 1 when a message line reports a failed\n"
    "                        statement (starts with \"Failed to execute \")\n"
    "  --fail-on PATTERN     exit code 1 when a message line matches PATTERN, an\n"
    "                        ECMAScript regular expression found anywhere in the line\n"
    "                        (repeatable)\n"
    "  --max-failures N      abort the run, as the first Ctrl-C does, once N message\n"
    "                        lines have reported a failed statement; exit code 1\n"
    "  --fail-on-damage      exit code 1 when data of the evidence was read that could\n"
    "                        not be read true (an E01 chunk whose checksum fails) or\n"
    "                        the evidence is damaged (a partition table or folders\n"
    "                        that could not all be read)\n"
    "  --verify              before the run, compare the media hashes stored in an E01\n"
    "                        with those of its media; exit code 1 when they differ\n"
    "  --results FILE        write what the run did to FILE as JSON: message lines,\n"
    "                        comments, report tables, tags, created items, hashes,\n"
    "                        counts per volume, failed statements and how it ended\n"
    "  --created-items DIR   write the data of each item the X-Tension created to a\n"
    "                        file in DIR (made when missing, else empty), named\n"
    "                        VOLUME-ID-NAME\n"
    "  --created-need-save   play a host (21.3 and later) that keeps created items\n"
    "                        only when XT_Finalize returns 0x02 (save the snapshot)\n"
    "  --allow-incomplete    read a raw image shorter than its file system or\n"
    "                        partitions, or an E01 set whose last segments are\n"
    "                        missing: the missing range reads as zeros, with a warning\n"
    "  --about               call XT_About instead of running over evidence\n"
    "  --select FILE...      the files chosen in the X-Tension's file dialogs: with\n"
    "                        --about the arguments up to the next option; in a run,\n"
    "                        which needs its IMAGE, one FILE (repeat --select for more)\n"
    "  --check SCRIPT...     only read the scripts, without running them, and warn as\n"
    "                        a run does (below); exit code 1 on a warning\n"
    "  --pdb                 debug at the terminal: the X-Tension's output passed on\n"
    "                        as it comes, no progress bar, and a failed statement\n"
    "                        enters the post-mortem debugger at the frame that raised\n"
    "  --debugpy [HOST:]PORT before the first script is imported, start debugpy's\n"
    "                        listener there (HOST default 127.0.0.1) and wait for the\n"
    "                        editor to attach\n"
    "  --console             a Python console (xwf, volume, evidence, item_ids()) once\n"
    "                        the first volume is prepared; leaving it ends the run\n"
    "  -h, --help            this text\n"
    "  --version             the host's version\n"
    "\n"
    "Before a run every script its Python.cfg lists is read, not run, and a warning\n"
    "naming the script and line goes to standard error and the results file when a\n"
    "function name is one edit away from an entry point, the script defines none of\n"
    "the entry points the run calls, its file name cannot be a module name, it is\n"
    "listed twice, or it does not parse.\n";

namespace {

// The whole text must be one decimal number: from_chars takes no leading space or plus sign, and
// the comparison with end refuses "12x". Empty text and values beyond 64 bits give an error code.
// A minus sign is accepted, so callers check the range themselves. After "12x" value already holds
// 12, so it must not be used when the result is false.
bool ParseNumber(const std::string& text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    auto [rest, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && rest == end;
}

// The words are matched exactly, including case; other text has to be a number. The parameter has
// the same name as the scope holding the constants, which works because a name before :: is looked
// up only among namespaces and types.
bool ParseOperation(const std::string& text, std::uint32_t& operation) {
    if (text == "run") operation = operation::kRun;
    else if (text == "refine") operation = operation::kRefine;
    else if (text == "logical-search") operation = operation::kLogicalSearch;
    else if (text == "physical-search") operation = operation::kPhysicalSearch;
    else {
        std::int64_t number = 0;
        // Parsed as 64 bits so that the range can be checked before narrowing: 4294967295 is
        // accepted, while 4294967296 is refused instead of wrapping round to 0.
        if (!ParseNumber(text, number) || number < 0 || number > 0xFFFFFFFF) return false;
        operation = static_cast<std::uint32_t>(number);
    }
    return true;
}

// Splits at the last colon, so a host may contain colons itself: "localhost:5678" gives host
// "localhost" and port 5678. A bare "5678" leaves address.host as the caller had it, which is how
// the default host survives. The host may already be replaced when the port is then refused, so
// address counts only on true.
bool ParseListenAddress(const std::string& text, ListenAddress& address) {
    auto colon = text.rfind(':');
    std::int64_t port = 0;
    if (colon != std::string::npos) {
        address.host = text.substr(0, colon);
        // ":5678" is refused; leaving the host out means leaving the colon out too.
        if (address.host.empty()) return false;
    }
    if (!ParseNumber(colon == std::string::npos ? text : text.substr(colon + 1), port) || port < 1 || port > 65535)
        return false;
    address.port = static_cast<int>(port);
    return true;
}

// Splits at the first colon; a second one ends up in the END part, where ParseNumber refuses it.
// "512:1023" and "5:5" pass, "5:4" and "-1:5" do not. END needs no test against zero of its own,
// since it is at least START.
bool ParseBlock(const std::string& text, std::pair<std::int64_t, std::int64_t>& block) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    return ParseNumber(text.substr(0, colon), block.first) && ParseNumber(text.substr(colon + 1), block.second) &&
           block.first >= 0 && block.first <= block.second;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    // Only --about, which takes no image, lets --select take every file
    // that follows it: in a run, the image would be taken for one.
    bool about = std::find(arguments.begin(), arguments.end(), "--about") != arguments.end();
    // With --check, what would be the evidence are scripts, kept in order
    // with those given by --script.
    bool checkOnly = std::find(arguments.begin(), arguments.end(), "--check") != arguments.end();
    // The index also moves inside the body, when an option takes its value or --select takes its
    // files. A single-valued option given twice keeps the last value, while repeatable ones append
    // in order.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A reference to this element, not to whatever i points at: after value() has moved i on,
        // argument still names the option, which the --hash1 and --hash2 branch relies on.
        const std::string& argument = arguments[i];
        // Takes the next argument as it stands, even one that starts with a dash or is empty:
        // "--op --about" ends in "unknown operation --about". Branches that cannot use an empty
        // value test for it themselves.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-x" || argument == "--xtension") {
            if (!value(options.xtension)) return false;
        } else if (argument == "--script") {
            if (!value(text)) return false;
            options.scripts.push_back(text);
            // value() has moved i to the value, so i - 1 is the option and i its value: for
            // "--script a.py disk.dd" the indexes 0 and 1 are added. They refer to the arguments
            // vector, which main passes to RunInRunFolder together with options. The xthost
            // started in the run folder refuses both --script and --run-folder.
            options.arrangementArguments.insert(options.arrangementArguments.end(), {i - 1, i});
        } else if (argument == "--run-folder") {
            if (!value(options.runFolder)) return false;
            options.arrangementArguments.insert(options.arrangementArguments.end(), {i - 1, i});
        } else if (argument == "--op") {
            std::uint32_t operation = 0;
            if (!value(text)) return false;
            if (!ParseOperation(text, operation)) {
                error = "unknown operation " + text;
                return false;
            }
            // Set only when --op was given, so that EffectiveOperation can tell an explicit refine
            // from the default one.
            options.operation = operation;
        } else if (argument == "--process-item") {
            if (!value(text)) return false;
            if (text == "ex") options.itemCall = ItemCall::kEx;
            else if (text == "plain") options.itemCall = ItemCall::kPlain;
            else if (text == "both") options.itemCall = ItemCall::kBoth;
            else {
                error = "--process-item takes ex, plain or both, not " + text;
                return false;
            }
        } else if (argument == "--search") {
            if (!value(text)) return false;
            // The length is counted in bytes, not characters: an accented letter in UTF-8 takes
            // two or more of the 1024.
            if (text.empty() || text.size() > 1024) {
                error = "a search term has 1 to 1024 bytes";
                return false;
            }
            options.searchTerms.push_back(text);
        } else if (argument == "--input") {
            if (!value(text)) return false;
            options.inputs.push_back(text);
        } else if (argument == "--case-title") {
            if (!value(options.caseTitle)) return false;
        } else if (argument == "--examiner") {
            if (!value(options.examiner)) return false;
        } else if (argument == "--ignore-case") {
            options.ignoreCase = true;
        } else if (argument == "--hash1" || argument == "--hash2") {
            if (!value(text)) return false;
            std::optional<std::int64_t> code = HashCodeByName(text);
            // Tests whether a code was found, not what it is, so a code of zero would still be
            // accepted.
            if (!code) {
                error = "unknown hash type " + text + " (md5, sha1, sha256 or none)";
                return false;
            }
            (argument == "--hash1" ? options.primaryHash : options.secondaryHash) = *code;
        } else if (argument == "--block") {
            // Parsed into a local because ParseBlock can fill one half and then fail;
            // options.block is set only from a complete range.
            std::pair<std::int64_t, std::int64_t> block;
            if (!value(text)) return false;
            if (!ParseBlock(text, block)) {
                error = "--block takes START:END, byte offsets with START <= END";
                return false;
            }
            options.block = block;
        } else if (argument == "--no-summary") {
            options.summary = false;
        } else if (argument == "--fail-on-error") {
            options.failOnError = true;
        } else if (argument == "--fail-on") {
            if (!value(text)) return false;
            // Compiled only to learn now whether the pattern is valid, so that one such as "(" is
            // a command line error before anything is loaded. The compiled object is dropped and
            // the text kept, which is what main hands to FailureWatch.
            try {
                std::regex check(text);
            } catch (const std::regex_error&) {
                error = "--fail-on: not a regular expression: " + text;
                return false;
            }
            options.failOn.push_back(text);
        } else if (argument == "--max-failures") {
            std::int64_t count = 0;
            if (!value(text)) return false;
            if (!ParseNumber(text, count) || count < 1) {
                error = "--max-failures takes a number of lines, 1 or more, not " + text;
                return false;
            }
            // The count is at least 1 here, so the cast cannot turn a negative number into a huge
            // limit.
            options.maxFailures = static_cast<std::size_t>(count);
        } else if (argument == "--fail-on-damage") {
            options.failOnDamage = true;
        } else if (argument == "--results") {
            if (!value(options.results)) return false;
            // main takes an empty name to mean that no results file was asked for, so without this
            // test the option would be ignored without a word.
            if (options.results.empty()) {
                error = "--results needs a file name";
                return false;
            }
        } else if (argument == "--created-items") {
            if (!value(options.createdItems)) return false;
            // As with --results, an empty name would read in main as the option not being given.
            if (options.createdItems.empty()) {
                error = "--created-items needs a folder";
                return false;
            }
        } else if (argument == "--created-need-save") {
            options.createdNeedSave = true;
        } else if (argument == "--allow-incomplete") {
            options.allowIncomplete = true;
        } else if (argument == "--verify") {
            options.verify = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--pdb") {
            options.pdb = true;
        } else if (argument == "--console") {
            options.console = true;
        } else if (argument == "--debugpy") {
            // Starts with the default host, which stays when only a port is given.
            ListenAddress address;
            if (!value(text)) return false;
            if (!ParseListenAddress(text, address)) {
                error = "--debugpy takes [HOST:]PORT, a port from 1 to 65535, not " + text;
                return false;
            }
            options.debugpy = address;
        } else if (argument == "--about") {
            options.about = true;
        } else if (argument == "--select") {
            // Set even when no file follows, so that "--select" with nothing after it differs from
            // no --select at all; main passes both the flag and the list on.
            options.selectGiven = true;
            // rfind with position 0 looks only at the first character, so this stops at the next
            // option. With --about, "--select a.txt b.txt -x my.so" takes two files. In a run,
            // "--select a.txt disk.dd" takes a.txt and leaves disk.dd to be the image.
            while (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) {
                options.selection.push_back(arguments[++i]);
                if (!about) break;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not get here because of the size test; it counts as an image or
            // script name.
            error = "unknown option " + argument;
            return false;
        } else {
            (checkOnly ? options.scripts : options.images).push_back(argument);
        }
    }
    // Comes before the checks on combinations, so "--help" alone does not fail for want of an
    // image. A mistake found during the walk is still reported first.
    if (options.help || options.version) return true;
    if (options.check) {
        // Scripts may come from --script or from plain arguments here. The checks further down are
        // skipped, as main only reads the scripts and needs no image for that.
        if (options.scripts.empty()) {
            error = "--check needs a script";
            return false;
        }
        return true;
    }
    if (!options.about && options.images.empty()) {
        error = "no evidence image given";
        return false;
    }
    if (options.debugpy && options.pdb) {
        error = "--debugpy and --pdb are two debuggers: give one";
        return false;
    }
    // A console is opened through settings.console, which RunAbout in main.cpp does not call.
    if (options.about && (options.pdb || options.console || options.debugpy)) {
        error = "--pdb, --debugpy and --console need a run over evidence, not --about";
        return false;
    }
    // Files meant for the X-Tension's dialogs have to follow --select; a stray one is refused
    // here, not ignored.
    if (options.about && !options.images.empty()) {
        error = "--about takes no evidence image";
        return false;
    }
    // Tests the resolved operation, not the option: "--search x" alone passes because it implies a
    // logical search, while "--op refine --search x" is refused. A number passes when it equals
    // one of the two search operations.
    std::uint32_t operation = EffectiveOperation(options);
    if (!options.searchTerms.empty() && operation != operation::kLogicalSearch &&
        operation != operation::kPhysicalSearch) {
        error = "--search needs a search operation (logical-search or physical-search)";
        return false;
    }
    return true;
}

// An explicit --op wins over the default, which depends on the search terms, so the answer is
// final only once all arguments have been read.
std::uint32_t EffectiveOperation(const Options& options) {
    if (options.operation) return *options.operation;
    return options.searchTerms.empty() ? operation::kRefine : operation::kLogicalSearch;
}

}  // namespace xthost
