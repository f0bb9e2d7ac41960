// Changing what the volume snapshot records of an item: an information
// value (flags such as tagged, times), extracted metadata, a hash value.
#include <algorithm>
#include <array>
#include <string_view>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"
#include "xwf/hash_text.h"

using namespace xwf;

PyObject* xwf_SetItemInformation(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Int32, Int64>(
        args, count, "SetItemInformation", [](std::int32_t itemId, std::int32_t infoType, std::int64_t value) {
            return FromTruth(host::functions.XWF_SetItemInformation(itemId, infoType, value));
        });
}

PyObject* xwf_AddExtractedMetadata(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, OptionalInt32>(
        args, count, "AddExtractedMetadata", [](std::int32_t itemId, const VellCPString& text, std::int32_t howToAdd) {
            return FromTruth(
                host::functions.XWF_AddExtractedMetadata(itemId, text.Utf16(), static_cast<std::uint32_t>(howToAdd)));
        });
}

PyObject* xwf_SetHashValue(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Int32, Text>(
        args, count, "SetHashValue",
        [](std::int32_t itemId, std::int32_t hashType, const VellCPString& digits) -> PyObject* {
            if (hashType != 1 && hashType != 2)
                return PyErr_Format(PyExc_ValueError, "hashType must be 1 or 2, not %d", hashType);
            const auto bytes = HashBytes(std::u16string_view(digits.Utf16(), digits.ByteLength() / 2));
            if (!bytes) return PyErr_Format(PyExc_ValueError, "the hash must be hexadecimal digits, two per byte");
            // The host takes the digest's length from the volume snapshot's
            // hash type: a shorter digest would make it read past ours.
            const std::int32_t property = hashType == 2 ? kSecondaryHashTypeProperty : kPrimaryHashTypeProperty;
            const auto code = static_cast<std::uint64_t>(host::functions.XWF_GetVSProp(property, nullptr));
            const std::size_t length = HashBitsOfTypeCode(code) / 8;
            if (length == 0)
                return PyErr_Format(PyExc_ValueError, "the volume snapshot's hash type %llu has no known length",
                                    static_cast<unsigned long long>(code));
            if (bytes->size() != length)
                return PyErr_Format(PyExc_ValueError, "the hash has %zu bytes; hash type %llu takes %zu", bytes->size(),
                                    static_cast<unsigned long long>(code), length);
            std::array<std::uint8_t, kHashBufferBytes> hash{};
            std::copy(bytes->begin(), bytes->end(), hash.begin());
            return FromTruth(
                host::functions.XWF_SetHashValue(itemId, hash.data(), static_cast<std::uint32_t>(hashType)));
        });
}
