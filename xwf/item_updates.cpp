// Changing what the volume snapshot records of an item: an information
// value (times, flags such as tagged), extracted metadata, a hash value.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"
#include "xwf/hash_text.h"

using namespace xwf;

namespace {

// Information types that XWF_SetItemInformation writes.
constexpr std::int32_t kAttributes = 2;
constexpr std::int32_t kDeletionStatus = 4;
constexpr std::int32_t kFirstTime = 32;  // creation; up to 37, the internal creation time
constexpr std::int32_t kLastTime = 37;
constexpr std::int32_t kFlags = 3;        // read only: flags change through the next two
constexpr std::int32_t kSetFlags = 64;    // the bits to set
constexpr std::int32_t kClearFlags = 65;  // the bits to clear
// The item flags that the host defines: directory, child objects,
// subdirectories, virtual, hidden by the examiner, tagged, viewed, FAT
// timestamps, Unix permissions, comment, extracted metadata, primary and
// secondary hash. Any other bit means nothing the host promises.
constexpr std::int64_t kDefinedFlags =
    0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x400 | 0x1000 | 0x2000 | 0x4000 | 0x40000 | 0x100000;

// Whether the host may be asked to write this value; if not, a ValueError
// that says what to do instead is pending.
bool IsWritableInformation(std::int32_t infoType, std::int64_t value) {
    if (infoType == kSetFlags || infoType == kClearFlags) {
        if ((value & ~kDefinedFlags) == 0) return true;
        // PyErr_Format has no 64-bit hexadecimal conversion.
        std::array<char, 96> message{};
        std::snprintf(message.data(), message.size(), "flag bits 0x%llx are not item flags that the host defines",
                      static_cast<unsigned long long>(value & ~kDefinedFlags));
        PyErr_SetString(PyExc_ValueError, message.data());
        return false;
    }
    if (infoType == kAttributes || infoType == kDeletionStatus || (infoType >= kFirstTime && infoType <= kLastTime))
        return true;
    if (infoType == kFlags) {
        PyErr_SetString(PyExc_ValueError, "flags are set with infoType 64 and cleared with 65, not written as 3");
        return false;
    }
    PyErr_Format(PyExc_ValueError,
                 "infoType %d cannot be set; writable are 2 attributes, 4 deletion status, 32 to 37 times, and the "
                 "flags through 64 (set) and 65 (clear)",
                 infoType);
    return false;
}

}  // namespace

PyObject* xwf_SetItemInformation(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Int32, Int64>(
        args, count, "SetItemInformation",
        [](std::int32_t itemId, std::int32_t infoType, std::int64_t value) -> PyObject* {
            if (!IsWritableInformation(infoType, value)) return nullptr;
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
