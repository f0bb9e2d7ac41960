/*
 * Converts a copy to UTF-16 and halves its byte length, as xwf::FromUtf16 counts units.
 */
#include "extension/python_text.h"

#include "xwf/conventions.h"

namespace extension {

PyRef PythonText(const VellCPString& text) {
    VellCPString copy = text;
    copy.ConvertTo(codepage::kUtf16);
    return PyRef(xwf::FromUtf16(copy.Utf16(), copy.ByteLength() / 2));
}

}  // namespace extension
