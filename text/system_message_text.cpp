// System message text: Windows' own description of an error number, UTF-16.
#include "platform/win32.h"
#include "text/vell_cp_string.h"

#include <utility>

VellCPString::VellCPString(std::uint32_t messageNumber) : VellCPString() {
    constexpr DWORD kWorkAreaUnits = 500;
    char16_t workArea[kWorkAreaUnits];
    const DWORD written = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, messageNumber, 0, WinText(workArea),
                                         kWorkAreaUnits, nullptr);
    if (written == 0) {
        ConvertTo(codepage::kUtf16);
        return;
    }
    // Kept exactly as Windows wrote it, line break included.
    std::uint64_t units = 0;
    while (units < kWorkAreaUnits && workArea[units] != 0) ++units;
    VellCPString message;
    message.Assign(workArea, 2 * units, codepage::kUtf16);
    *this = std::move(message);
}
