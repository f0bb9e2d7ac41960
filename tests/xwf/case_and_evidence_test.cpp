// The case's properties and its evidence objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

using host::Handle;

// Gives a Handle with the bit pattern of `value`. The fakes in this file use it to hand out
// handles that serve only as labels and that nothing here dereferences. The script sees such a
// handle as a decimal int, so 0x1000 is expected back as 4096 and 0x3000 as 12288.
Handle HandleOf(std::uintptr_t value) { return reinterpret_cast<Handle>(value); }

// The result is a pair: the host's return value, unchanged, and the text found in the buffer.
// 123456789012 needs more than 32 bits, so a narrowed number would show. The rows for 4, 7 and -1
// install an answer that would give (1, 'x'), so their ValueError shows that the number is checked
// before the host is asked.
TEST(XwfCase, GetCasePropGivesTheNumberAndTheText) {
    // Both lambdas capture by copy because the inner one runs long after caseProp has returned;
    // references to `value` and `text` would dangle by then.
    const auto caseProp = [](std::int64_t value, std::u16string text) {
        return [=](testhost::Answers& a) {
            a.GetCaseProp = [=](void*, std::int32_t, void* buffer, std::int32_t) {
                // With an empty text the buffer is left as it came. The rows that expect ''
                // therefore also require that the buffer already reads as empty when the host gets
                // it.
                if (!text.empty()) WriteHostText(static_cast<char16_t*>(buffer), text);
                return value;
            };
        };
    };
    // A row holds the expression, the host calls expected in order, the result as Python prints it
    // and, optionally, the host's answer. Backslashes double twice: the host's C:\case.xfc prints
    // with two and needs four in the C++ literal. That row's number is 13 although the path has 11
    // characters, so a number computed from the text would fail.
    const std::vector<HostCase> cases = {
        {"xwf.GetCaseProp(1)", {"XWF_GetCaseProp(null, 1, ptr, 32768)"}, "(6, 'Case 7')", caseProp(6, u"Case 7")},
        {"xwf.GetCaseProp(0)",
         {"XWF_GetCaseProp(null, 0, ptr, 32768)"},
         "(123456789012, '')",
         caseProp(123456789012, u"")},
        // The creation time, a FILETIME.
        {"xwf.GetCaseProp(2)",
         {"XWF_GetCaseProp(null, 2, ptr, 32768)"},
         "(133500000000000000, '')",
         caseProp(133500000000000000, u"")},
        {"xwf.GetCaseProp(3)", {"XWF_GetCaseProp(null, 3, ptr, 32768)"}, "(3, 'Ann')", caseProp(3, u"Ann")},
        {"xwf.GetCaseProp(5)",
         {"XWF_GetCaseProp(null, 5, ptr, 32768)"},
         "(13, 'C:\\\\case.xfc')",
         caseProp(13, u"C:\\case.xfc")},
        {"xwf.GetCaseProp(5)", {"XWF_GetCaseProp(null, 5, ptr, 32768)"}, "(-1, '')", caseProp(-1, u"")},
        {"len(xwf.GetCaseProp(6)[1])",
         {"XWF_GetCaseProp(null, 6, ptr, 32768)"},
         "32768",
         [](testhost::Answers& a) {
             // Fills every unit it is offered and leaves no NUL. The text's end must then come
             // from the buffer's capacity, since a search for a terminator alone would run past
             // it.
             a.GetCaseProp = [](void*, std::int32_t, void* buffer, std::int32_t units) {
                 std::fill_n(static_cast<char16_t*>(buffer), units, u'p');
                 return std::int64_t{units};
             };
         }},
        // Numbers the host does not define never reach it.
        {"xwf.GetCaseProp(4)", {}, "ValueError: propType 4 is not a case property", caseProp(1, u"x")},
        {"xwf.GetCaseProp(7)", {}, "ValueError: propType 7 is not a case property", caseProp(1, u"x")},
        {"xwf.GetCaseProp(-1)", {}, "ValueError: propType -1 is not a case property", caseProp(1, u"x")},
        {"xwf.GetCaseProp('2')", {}, "TypeError"},
        {"xwf.GetCaseProp()", {}, "TypeError: GetCaseProp expected 1 argument, got 0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// Rows without an answer expect 0, which is how a null handle looks to the script. Handle 0 gives
// 0 with no host call, so a script may pass on the end of a walk unchecked, while a negative
// handle is an error. GetEvObj takes a 32-bit number instead of a handle, so -1 does reach the
// host, as 4294967295, and 2**32 overflows.
TEST(XwfCase, EvidenceObjectsAreWalkedAndOpened) {
    const std::vector<HostCase> cases = {
        {"xwf.GetFirstEvObj()",
         {"XWF_GetFirstEvObj(null)"},
         "4096",
         [](testhost::Answers& a) { a.GetFirstEvObj = [](void*) { return HandleOf(0x1000); }; }},
        {"xwf.GetFirstEvObj()", {"XWF_GetFirstEvObj(null)"}, "0"},
        {"xwf.GetFirstEvObj(0)", {}, "TypeError: GetFirstEvObj expected 0 arguments, got 1"},
        {"xwf.GetNextEvObj(4096)",
         {"XWF_GetNextEvObj(4096, null)"},
         "8192",
         [](testhost::Answers& a) { a.GetNextEvObj = [](Handle, void*) { return HandleOf(0x2000); }; }},
        {"xwf.GetNextEvObj(4096)", {"XWF_GetNextEvObj(4096, null)"}, "0"},
        // The end of a walk is answered without the host.
        {"xwf.GetNextEvObj(0)", {}, "0"},
        {"xwf.GetNextEvObj(-1)", {}, "SystemError"},
        {"xwf.OpenEvObj(4096)",
         {"XWF_OpenEvObj(4096, 0)"},
         "12288",
         [](testhost::Answers& a) { a.OpenEvObj = [](Handle, std::uint32_t) { return HandleOf(0x3000); }; }},
        {"xwf.OpenEvObj(4096, 1)", {"XWF_OpenEvObj(4096, 1)"}, "0"},
        {"xwf.OpenEvObj(0)", {}, "0"},
        {"xwf.OpenEvObj(4096, '1')", {}, "TypeError"},
        {"xwf.CloseEvObj(4096)", {"XWF_CloseEvObj(4096)"}, "0"},
        {"xwf.CloseEvObj(0)", {}, "0"},
        {"xwf.CloseEvObj(-4096)", {}, "SystemError"},
        {"xwf.GetEvObj(3)",
         {"XWF_GetEvObj(3)"},
         "4096",
         [](testhost::Answers& a) { a.GetEvObj = [](std::uint32_t) { return HandleOf(0x1000); }; }},
        {"xwf.GetEvObj(-1)", {"XWF_GetEvObj(4294967295)"}, "0"},
        {"xwf.GetEvObj(2**32)", {}, "OverflowError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// An XWF_GetEvObjProp that answers `text` as a pointer to the host's own
// copy (null when `text` is absent), and writes into the buffer what a
// careless reading would take for the answer.
std::function<void(testhost::Answers&)> PointerAnswer(std::optional<std::u16string> text) {
    return [=](testhost::Answers& a) {
        // The text sits in one shared heap object, so the address handed out stays the same and
        // valid however often the closure is copied. A string held directly in the closure could
        // keep short text inside itself, and its address would change with each copy.
        auto kept = std::make_shared<std::optional<std::u16string>>(text);
        a.GetEvObjProp = [kept](Handle, std::uint32_t, void* buffer) {
            WriteHostText(static_cast<char16_t*>(buffer), u"not the answer");
            // The address travels as the integer return value. An empty text still has a non-null
            // address and gives (0, ''), whereas an absent one gives 0 here and (-1, '') in the
            // script.
            return kept->has_value() ? static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>((*kept)->c_str()))
                                     : std::int64_t{0};
        };
    };
}

// For these properties the host's return value is an address, which the script must not see. The
// pair's number is the length of the copied text instead: 8 for image.dd, 13 for the bracketed
// path.
TEST(XwfCase, EvidencePropertiesGivenAsPointersAreCopiedText) {
    const std::vector<HostCase> cases = {
        {"xwf.GetEvObjProp(4096, 6)", {"XWF_GetEvObjProp(4096, 6, ptr)"}, "(8, 'image.dd')", PointerAnswer(u"image.dd")},
        {"xwf.GetEvObjProp(4096, 9)",
         {"XWF_GetEvObjProp(4096, 9, ptr)"},
         "(13, '[C:\\\\image.dd]')",
         PointerAnswer(u"[C:\\image.dd]")},
        {"xwf.GetEvObjProp(4096, 10)", {"XWF_GetEvObjProp(4096, 10, ptr)"}, "(3, 'ten')", PointerAnswer(u"ten")},
        {"xwf.GetEvObjProp(4096, 11)", {"XWF_GetEvObjProp(4096, 11, ptr)"}, "(0, '')", PointerAnswer(u"")},
        // A null pointer is no text.
        {"xwf.GetEvObjProp(4096, 6)", {"XWF_GetEvObjProp(4096, 6, ptr)"}, "(-1, '')", PointerAnswer(std::nullopt)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfCase, PointedTextIsBoundedAndOutlivesTheHostsCopy) {
    // A text without a NUL: the copy stops at 32768 units, and the address
    // sanitizer sees any read beyond the host's block.
    constexpr std::size_t kCap = 32768;
    // Exactly kCap units, so the unit at index 32768 already lies outside the block. One more unit
    // of slack would hide a read that goes one too far.
    auto endless = std::make_shared<std::vector<char16_t>>(kCap, u'n');
    // The Python lambda reduces the result to its number, its length and its set of characters.
    // {'n'} shows that no foreign unit slipped in, without a 32768-character expected text.
    Check({"(lambda r: (r[0], len(r[1]), set(r[1])))(xwf.GetEvObjProp(4096, 6))",
           {"XWF_GetEvObjProp(4096, 6, ptr)"},
           "(32768, 32768, {'n'})",
           [endless](testhost::Answers& a) {
               a.GetEvObjProp = [endless](Handle, std::uint32_t, void*) {
                   return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(endless->data()));
               };
           }});

    // The host overwrites and frees its text after the call (here at the
    // next call into it): the script keeps what it was given.
    auto held = std::make_shared<std::unique_ptr<char16_t[]>>();
    // Python builds the list from left to right: the property is read, CloseEvObj then destroys
    // the host's text, and only afterwards does [0] pick the first result. A result that still
    // pointed at the host's memory would be spoiled by then.
    Check({"[xwf.GetEvObjProp(4096, 6), xwf.CloseEvObj(4096)][0]",
           {"XWF_GetEvObjProp(4096, 6, ptr)", "XWF_CloseEvObj(4096)"},
           "(5, 'Title')",
           [held](testhost::Answers& a) {
               // Both answers capture the same `held`, so the block allocated here is the very one
               // that CloseEvObj releases. Its six units are the five letters of Title and the
               // NUL.
               a.GetEvObjProp = [held](Handle, std::uint32_t, void*) {
                   *held = std::make_unique<char16_t[]>(6);
                   WriteHostText(held->get(), u"Title");
                   return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(held->get()));
               };
               a.CloseEvObj = [held](Handle) {
                   // Overwriting comes before freeing, so a late reader would find the wrong text
                   // even if the freed memory stayed intact. The new text has five letters too and
                   // fits the same six units.
                   WriteHostText(held->get(), u"Gone!");
                   held->reset();
               };
           }});
}

// Here the host's return value is the number itself. For 7, 8, 12 and 13 the text comes from the
// buffer and the number is not recomputed: 'image.dd, 2 GB' has 14 characters but keeps the host's
// 13. For the purely numeric properties the text stays empty.
TEST(XwfCase, EvidencePropertiesWrittenIntoTheBufferOrGivenAsNumbers) {
    const auto evidenceProp = [](std::int64_t value, std::u16string text) {
        return [=](testhost::Answers& a) {
            a.GetEvObjProp = [=](Handle, std::uint32_t, void* buffer) {
                // As with the case properties, an empty text means the buffer is not touched, so
                // '' must come from its initial state.
                if (!text.empty()) WriteHostText(static_cast<char16_t*>(buffer), text);
                return value;
            };
        };
    };
    // The refused property numbers carry an answer too, so a call that slipped through would
    // return a pair instead of an error. Handle 0 with property 100 gives the ValueError and not
    // (-1, ''), which fixes the order: the property number is checked before the handle.
    const std::vector<HostCase> cases = {
        {"xwf.GetEvObjProp(4096, 7)",
         {"XWF_GetEvObjProp(4096, 7, ptr)"},
         "(13, 'image.dd, 2 GB')",
         evidenceProp(13, u"image.dd, 2 GB")},
        {"xwf.GetEvObjProp(4096, 13)",
         {"XWF_GetEvObjProp(4096, 13, ptr)"},
         "(9, 'C:\\\\Output')",
         evidenceProp(9, u"C:\\Output")},
        {"xwf.GetEvObjProp(4096, 8)", {"XWF_GetEvObjProp(4096, 8, ptr)"}, "(-1, '')", evidenceProp(-1, u"")},
        {"xwf.GetEvObjProp(4096, 12)", {"XWF_GetEvObjProp(4096, 12, ptr)"}, "(2, 'ab')", evidenceProp(2, u"ab")},
        // A buffer of more than MAX_PATH units, filled to its end.
        {"len(xwf.GetEvObjProp(4096, 7)[1])",
         {"XWF_GetEvObjProp(4096, 7, ptr)"},
         "32768",
         [](testhost::Answers& a) {
             a.GetEvObjProp = [](Handle, std::uint32_t, void* buffer) {
                 // This callback is not told the buffer's size, so the count is written out and
                 // must match what the wrapper allocates. With a smaller buffer this fill would
                 // write past its end.
                 std::fill_n(static_cast<char16_t*>(buffer), 32768, u'e');
                 return std::int64_t{32768};
             };
         }},
        // Numbers: the size is 16; what the host may leave in the buffer is
        // not taken for text.
        {"xwf.GetEvObjProp(4096, 16)",
         {"XWF_GetEvObjProp(4096, 16, ptr)"},
         "(8589934592, '')",
         evidenceProp(std::int64_t{1} << 33, u"junk")},
        {"xwf.GetEvObjProp(4096, 0)", {"XWF_GetEvObjProp(4096, 0, ptr)"}, "(2, '')", evidenceProp(2, u"")},
        {"xwf.GetEvObjProp(4096, 50)", {"XWF_GetEvObjProp(4096, 50, ptr)"}, "(3, '')", evidenceProp(3, u"")},
        {"[xwf.GetEvObjProp(4096, p)[0] for p in (1, 2, 3, 4, 17, 18, 19, 20, 21, 30, 31, 32, 33, 40, 41)]",
         {"XWF_GetEvObjProp(4096, 1, ptr)", "XWF_GetEvObjProp(4096, 2, ptr)", "XWF_GetEvObjProp(4096, 3, ptr)",
          "XWF_GetEvObjProp(4096, 4, ptr)", "XWF_GetEvObjProp(4096, 17, ptr)", "XWF_GetEvObjProp(4096, 18, ptr)",
          "XWF_GetEvObjProp(4096, 19, ptr)", "XWF_GetEvObjProp(4096, 20, ptr)", "XWF_GetEvObjProp(4096, 21, ptr)",
          "XWF_GetEvObjProp(4096, 30, ptr)", "XWF_GetEvObjProp(4096, 31, ptr)", "XWF_GetEvObjProp(4096, 32, ptr)",
          "XWF_GetEvObjProp(4096, 33, ptr)", "XWF_GetEvObjProp(4096, 40, ptr)", "XWF_GetEvObjProp(4096, 41, ptr)"},
         "[7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7]",
         evidenceProp(7, u"")},
        // The handle 0 is answered without the host.
        {"xwf.GetEvObjProp(0, 6)", {}, "(-1, '')", evidenceProp(8, u"image.dd")},
        // 100 would replace the image; other numbers mean nothing defined.
        {"xwf.GetEvObjProp(4096, 100)", {}, "ValueError: propType 100 is not an evidence object property",
         evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(0, 100)", {}, "ValueError: propType 100", evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(4096, 5)", {}, "ValueError: propType 5", evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(4096, 14)", {}, "ValueError: propType 14", evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(4096, 51)", {}, "ValueError: propType 51", evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(4096, -1)", {}, "ValueError: propType -1", evidenceProp(0, u"")},
        {"xwf.GetEvObjProp(4096)", {}, "TypeError: GetEvObjProp expected 2 arguments, got 1"},
        {"xwf.GetEvObjProp(-1, 6)", {}, "SystemError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
