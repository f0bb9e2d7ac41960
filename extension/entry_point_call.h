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

class EntryPointCall {
public:
    static constexpr std::size_t kMostArguments = 9;

    // entryPoint is a literal such as "XT_ProcessItem"; it must outlive the
    // call. Each argument is an std::int64_t or a HitText, written straight
    // into its slot.
    template <typename... Argument>
        requires(sizeof...(Argument) <= kMostArguments &&
                 ((std::is_same_v<Argument, std::int64_t> || std::is_same_v<Argument, HitText>) && ...))
    explicit EntryPointCall(const char* entryPoint, Argument... arguments) noexcept
        : entryPoint_(entryPoint), count_(sizeof...(Argument)) {
        std::size_t slot = 0;
        (std::construct_at(&slots_.arguments[slot++], arguments), ...);
    }

    const char* EntryPoint() const noexcept { return entryPoint_; }
    std::span<const EntryPointArgument> Arguments() const noexcept { return {slots_.arguments.data(), count_}; }

    // "." + entry point + "(" + the arguments + ")": numbers as number text
    // (decimal, a minus sign for negatives), the hit text as a literal in
    // apostrophes, separated by ", "; all of it code page 437.
    VellCPString Suffix() const;

private:
    const char* entryPoint_;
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
