// One host call as the scripts receive it: the entry point's name and its
// arguments, numbers and (for a search hit) one hit text. The call pass turns
// it into Python objects; the statement of the same call, module name + call
// suffix such as ".XT_ProcessItem(17, 0)", is composed from it only when a
// script is served by the statement path or a failure line needs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>

#include "extension/search_hit.h"
#include "text/vell_cp_string.h"

namespace extension {

// The hit text of a search hit, as the host's record gives it.
struct HitText {
    const char* bytes;      // may be null
    std::uint16_t length;   // at most this many bytes are read
};

using EntryPointArgument = std::variant<std::int64_t, HitText>;

// The entry points whose calls reach the scripts. A call pass keeps each
// one's name as an interned str, found by this index.
enum class EntryPoint : std::uint8_t {
    kInit,
    kDone,
    kAbout,
    kPrepare,
    kFinalize,
    kProcessItem,
    kProcessItemEx,
    kProcessSearchHit,
};
inline constexpr std::size_t kEntryPointCount = 8;

// The entry point's name, such as "XT_ProcessItem".
constexpr const char* EntryPointName(EntryPoint entryPoint) noexcept {
    constexpr std::array<const char*, kEntryPointCount> kNames = {
        "XT_Init",     "XT_Done",        "XT_About",         "XT_Prepare",
        "XT_Finalize", "XT_ProcessItem", "XT_ProcessItemEx", "XT_ProcessSearchHit"};
    return kNames[static_cast<std::size_t>(entryPoint)];
}

class EntryPointCall {
public:
    static constexpr std::size_t kMostArguments = 9;

    // Each argument is an std::int64_t or a HitText, written straight into
    // its slot.
    template <typename... Argument>
        requires(sizeof...(Argument) <= kMostArguments &&
                 ((std::is_same_v<Argument, std::int64_t> || std::is_same_v<Argument, HitText>) && ...))
    explicit EntryPointCall(extension::EntryPoint entryPoint, Argument... arguments) noexcept
        : entryPoint_(entryPoint), count_(sizeof...(Argument)) {
        std::size_t slot = 0;
        (std::construct_at(&slots_.arguments[slot++], arguments), ...);
    }

    extension::EntryPoint EntryPoint() const noexcept { return entryPoint_; }
    std::span<const EntryPointArgument> Arguments() const noexcept { return {slots_.arguments.data(), count_}; }

    // "." + entry point + "(" + the arguments + ")": numbers as number text
    // (decimal, a minus sign for negatives), the hit text as a literal in
    // apostrophes, separated by ", "; all of it code page 437.
    VellCPString Suffix() const;

private:
    extension::EntryPoint entryPoint_;
    // Left unfilled: only the first count_ arguments are written and read,
    // and zeroing all of them cost a noticeable part of a per-item call.
    union Slots {
        Slots() noexcept {}
        std::array<EntryPointArgument, kMostArguments> arguments;
    } slots_;
    std::size_t count_ = 0;
};

// The call of XT_ProcessSearchHit for a hit record: its eight numbers and,
// fifth, the hit text.
EntryPointCall SearchHitCall(const SearchHitInfo& hit);

// A handle or pointer argument, rendered as a signed 64-bit number.
inline std::int64_t AsNumber(const void* value) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(value));
}

}  // namespace extension
