// Output to the host's message window, which takes UTF-16 only.
#include "host/host_functions.h"
#include "text/vell_cp_string.h"

void VellCPString::SendToMessageWindow(std::uint32_t flags) const {
    VellCPString line(*this);
    line.ConvertTo(codepage::kUtf16);
    host::functions.XWF_OutputMessage(line.Utf16(), flags);
}
