// Number text: the decimal form of a signed 64-bit value, in code page 437.
#include "text/vell_cp_string.h"

VellCPString::VellCPString(std::int64_t number) : VellCPString() {
    if (number == 0) {
        AppendChar("0");
        return;
    }
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (number < 0) {
        AppendChar("-");
        magnitude = 0 - magnitude;
    }
    char digits[20];
    int count = 0;
    for (; magnitude != 0; magnitude /= 10) digits[count++] = static_cast<char>('0' + magnitude % 10);
    while (count > 0) AppendChar(&digits[--count]);
}
