// Item annotations: report table associations, comments, extracted
// metadata, hash set associations and hash values.
#include <array>
#include <memory>
#include <new>
#include <string>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"
#include "xwf/hash_text.h"

using namespace xwf;

namespace {

constexpr std::size_t kReportTableAssocsUnits = 2048;
// The capacities tried are 100, 200, 400, 800 and 1600 units, so the host is asked at most five
// times per call.
constexpr std::int32_t kFirstHashSetAssocsUnits = 100;
constexpr std::int32_t kLastHashSetAssocsUnits = 1600;

bool IsAcceptedHashType(std::int32_t hashType) {
    return hashType == 1 || hashType == 2 || (hashType >= 256 && hashType <= 259);
}

// Hashes 256 to 259 have no length the module knows; they give "".
bool HasKnownLength(std::int32_t hashType) { return hashType == 1 || hashType == 2; }

PyObject* FromAscii(const std::string& text) {
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

}  // namespace

// The host's return value is not used: the result is the text before the first NUL in the buffer,
// and an untouched buffer gives the empty str.
PyObject* xwf_GetReportTableAssocs(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "XWF_GetReportTableAssocsCount_Wrapper", [](std::int32_t itemId) {
        TextBuffer<kReportTableAssocsUnits> assocs;
        host::functions.XWF_GetReportTableAssocs(itemId, assocs.data(), kReportTableAssocsUnits);
        return FromBufferText(assocs);
    });
}

// Flags that are left out or are not an int become 0; an int beyond 32 bits raises OverflowError,
// and -1 reaches the host as 0xFFFFFFFF.
PyObject* xwf_AddToReportTable(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, OptionalIntOnly32>(
        args, count, "XWF_AddToReportTable_Wrapper",
        [](std::int32_t itemId, const VellCPString& table, std::int32_t flags) {
            return FromSigned32(
                host::functions.XWF_AddToReportTable(itemId, table.Utf16(), static_cast<std::uint32_t>(flags)));
        });
}

// A null from the host becomes the empty str, so a script cannot tell it from an empty comment.
PyObject* xwf_GetComment(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "XWF_GetComment_Wrapper",
                        [](std::int32_t itemId) { return FromHostText(host::functions.XWF_GetComment(itemId)); });
}

PyObject* xwf_AddComment(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, OptionalIntOnly32>(
        args, count, "XWF_AddComment_Wrapper",
        [](std::int32_t itemId, const VellCPString& comment, std::int32_t howToAdd) {
            return FromTruth(
                host::functions.XWF_AddComment(itemId, comment.Utf16(), static_cast<std::uint32_t>(howToAdd)));
        });
}

PyObject* xwf_GetExtractedMetadata(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetExtractedMetadata_Wrapper", [](std::int32_t itemId) {
        return FromHostText(host::functions.XWF_GetExtractedMetadata(itemId));
    });
}

PyObject* xwf_GetHashSetAssocs(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetHashSetAssocs", [](std::int32_t itemId) -> PyObject* {
        // The buffer doubles while the host's answer says the list did not fit.
        for (std::int32_t capacity = kFirstHashSetAssocsUnits;; capacity *= 2) {
            // A failed allocation becomes a Python MemoryError; a C++ exception must not pass
            // through the interpreter's C frames.
            std::unique_ptr<char16_t[]> assocs(new (std::nothrow) char16_t[static_cast<std::size_t>(capacity)]);
            if (!assocs) return PyErr_NoMemory();
            // The new array is uninitialized; this NUL makes the result empty if the host writes
            // nothing.
            assocs[0] = u'\0';
            const std::int32_t needed = host::functions.XWF_GetHashSetAssocs(itemId, assocs.get(), capacity);
            // An answer equal to the capacity counts as not fitting: 100 at capacity 100 leads to
            // a second try with 200. At 1600 the text is taken as it stands, even if the answer is
            // larger.
            if (needed < capacity || capacity >= kLastHashSetAssocsUnits)
                return FromBufferText(assocs.get(), static_cast<std::size_t>(capacity));
        }
    });
}

PyObject* xwf_GetHashValue(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32, Int32>(args, count, "GetHashValue", [](std::int32_t itemId, std::int32_t hashType) -> PyObject* {
        // The ID is converted as Int32, not ItemId, so that a negative one gives None here instead
        // of ending the call without an exception.
        if (itemId < 0 || !IsAcceptedHashType(hashType)) return NewNone();
        // The host reads the requested type from the first four bytes
        // (little-endian) and writes the hash from the start.
        std::array<std::uint8_t, kHashBufferBytes> hash{};
        const auto type = static_cast<std::uint32_t>(hashType);
        // Type 257 (0x101), for example, is laid out as the bytes 01 01 00 00.
        for (std::size_t i = 0; i < 4; ++i) hash[i] = static_cast<std::uint8_t>(type >> (8 * i));
        if (host::functions.XWF_GetHashValue(itemId, hash.data()) == 0) return NewNone();
        // This comes after the host call, so for types 256 to 259 None still means that the host
        // answered 0.
        if (!HasKnownLength(hashType)) return FromAscii("");
        // The secondary hash has its own type: with MD5 primary and SHA-1
        // secondary, the primary's length would cut the SHA-1 short.
        const std::int32_t property = hashType == 2 ? kSecondaryHashTypeProperty : kPrimaryHashTypeProperty;
        const auto code = static_cast<std::uint64_t>(host::functions.XWF_GetVSProp(property, nullptr));
        // The type code yields a length in bits, and HashText is given bytes: 160 bits become 20.
        return FromAscii(HashText(hash.data(), HashBitsOfTypeCode(code) / 8));
    });
}
