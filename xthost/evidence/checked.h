// Arithmetic on numbers read from evidence (sizes, block and cluster counts,
// offsets, sector numbers) or handed in by the X-Tension: a damaged or
// hostile image can set them to anything, so every product and sum of them
// is computed exactly and known not to fit rather than wrapped.
//
//     Checked end = Checked(part->start) * blockSize + length;
//     if (!end.Fits()) refuse...;
#pragma once

#include <concepts>
#include <cstdint>
#include <utility>

namespace xthost {

class Checked {
public:
    template <std::integral T>
    constexpr Checked(T value)  // implicit: a number reads as itself in an expression
        : value_(std::in_range<std::int64_t>(value) ? static_cast<std::int64_t>(value) : 0),
          fits_(std::in_range<std::int64_t>(value)) {}

    // Whether the exact result is a signed 64-bit number.
    constexpr bool Fits() const { return fits_; }
    // The result; only meaningful when it fits.
    constexpr std::int64_t Value() const { return value_; }
    constexpr std::int64_t ValueOr(std::int64_t otherwise) const { return fits_ ? value_ : otherwise; }

    friend constexpr Checked operator*(Checked a, Checked b) {
        std::int64_t product = 0;
        bool wrapped = __builtin_mul_overflow(a.value_, b.value_, &product);
        return Checked(product, a.fits_ && b.fits_ && !wrapped);
    }
    friend constexpr Checked operator+(Checked a, Checked b) {
        std::int64_t sum = 0;
        bool wrapped = __builtin_add_overflow(a.value_, b.value_, &sum);
        return Checked(sum, a.fits_ && b.fits_ && !wrapped);
    }
    friend constexpr Checked operator-(Checked a, Checked b) {
        std::int64_t difference = 0;
        bool wrapped = __builtin_sub_overflow(a.value_, b.value_, &difference);
        return Checked(difference, a.fits_ && b.fits_ && !wrapped);
    }

private:
    constexpr Checked(std::int64_t value, bool fits) : value_(fits ? value : 0), fits_(fits) {}

    std::int64_t value_;
    bool fits_;
};

}  // namespace xthost
