#include "text/vell_exception.h"

void ThrowBadAllocation() {
    // Fourteen bytes fit the inline buffer: building the message needs no heap.
    throw VellException(VellCPString("Bad allocation", codepage::kAscii), 0);
}
