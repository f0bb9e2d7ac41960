/*
 * Decides whether a script's module name can stand unchanged in a Python statement.
 * PlainModuleName tests the UTF-16 units itself and accepts ASCII alone, while ImportableAsWritten
 * leaves the identifier rule, names beyond ASCII included, to CPython. Both then turn down
 * reserved words through IsReservedName.
 */
#include "extension/module_name.h"

#include <Python.h>

#include <array>

#include "extension/python_text.h"

namespace extension {

bool IsReservedName(std::string_view name) {
    // Unchanged since Python 3.7.
    static constexpr std::array<std::string_view, 36> kReserved = {
        "False",  "None",   "True",     "and",      "as",     "assert", "async",  "await", "break",
        "class",  "continue", "def",    "del",      "elif",   "else",   "except", "finally", "for",
        "from",   "global", "if",       "import",   "in",     "is",     "lambda", "nonlocal", "not",
        "or",     "pass",   "raise",    "return",   "try",    "while",  "with",   "yield", "__debug__"};
    for (std::string_view reserved : kReserved)
        if (name == reserved) return true;
    return false;
}

std::string PlainModuleName(const VellCPString& moduleName) {
    VellCPString utf16 = moduleName;
    utf16.ConvertTo(codepage::kUtf16);
    const char16_t* units = utf16.Utf16();
    const std::uint64_t count = utf16.ByteLength() / 2;
    std::string name;
    for (std::uint64_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        const bool letter = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_';
        const bool digit = unit >= u'0' && unit <= u'9';
        // A digit passes only after the first unit: data_2 is kept, 2data gives an empty result.
        if (!letter && !(digit && i > 0)) return {};
        name.push_back(static_cast<char>(unit));
    }
    return IsReservedName(name) ? std::string() : name;
}

bool ImportableAsWritten(const VellCPString& moduleName) {
    PyRef name = PythonText(moduleName);
    const char* text = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
    // Reserved words need their own test, since PyUnicode_IsIdentifier accepts a word such as
    // class.
    const bool importable = text != nullptr && PyUnicode_IsIdentifier(name.get()) == 1 && !IsReservedName(text);
    // A name that cannot become a str or UTF-8 leaves an exception pending, which must not reach
    // the next Python call.
    PyErr_Clear();
    return importable;
}

}  // namespace extension
