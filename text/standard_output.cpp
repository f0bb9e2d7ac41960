// Print: the text on the process's standard output, as the C run-time writes it.
#include "platform/crt_output.h"
#include "text/vell_cp_string.h"

void VellCPString::Print() const {
    if (text_ == nullptr) return;
    if (codePage_ == codepage::kUtf16) {
        CrtPrintWide(Utf16());
    } else {
        CrtPrintNarrowWidened(text_);
    }
}
