// Thrown by the text library when memory runs out ("Bad allocation").
#pragma once

#include <cstdint>
#include <utility>

#include "text/vell_cp_string.h"

class VellException {
public:
    explicit VellException(VellCPString message, std::uint64_t value = 0) : message_(std::move(message)), value_(value) {}

    const VellCPString& Message() const noexcept { return message_; }
    std::uint64_t Value() const noexcept { return value_; }

private:
    VellCPString message_;
    std::uint64_t value_;
};

// Throws VellException("Bad allocation").
[[noreturn]] void ThrowBadAllocation();
