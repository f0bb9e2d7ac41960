// The timeline of an evidence object: AddEvent hands the host one event,
// GetEvent reads one back. The record goes to the host with its size set
// before every call; the description travels as UTF-8, cut where the host
// would cut it, but on a character's boundary.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "host/host_functions.h"
#include "host/host_records.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The host keeps at most 255 bytes of a description.
constexpr std::size_t kDescriptionBytes = 255;
// What GetEvent hands the host for the description: far more than the 256
// bytes the host needs, as that number is inferred, not documented.
constexpr std::size_t kDescriptionBuffer = 4096;
// The event flags a script may give: precise to seconds only, even seconds
// only, date only, local time, outdated. 0x01 (deleted) is the host's to set.
constexpr std::uint32_t kEventFlags = 0x04 | 0x08 | 0x10 | 0x20 | 0x40;
constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;
constexpr std::int64_t kLargestDword = 0xFFFFFFFF;

// An optional trailing 32-bit value that is -1 when left out.
struct OptionalMinusOne32 {
    using Value = std::int32_t;
    static constexpr bool kOptional = true;
    static bool Convert(PyObject* object, Value& value) {
        value = -1;
        return object == nullptr || AsLong32(object, value);
    }
};

// An optional trailing 64-bit value that is -1 when left out.
struct OptionalMinusOne64 {
    using Value = std::int64_t;
    static constexpr bool kOptional = true;
    static bool Convert(PyObject* object, Value& value) {
        value = -1;
        return object == nullptr || AsLongLong(object, value);
    }
};

// An optional description: a str as UTF-8 up to its first NUL character,
// None or left out for none.
struct OptionalDescription {
    using Value = std::unique_ptr<std::string>;
    static constexpr bool kOptional = true;
    static bool Convert(PyObject* object, Value& value) {
        if (object == nullptr || object == Py_None) return true;
        if (!PyUnicode_Check(object)) {
            PyErr_SetString(PyExc_TypeError, "AddEvent: description must be str or None");
            return false;
        }
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
        if (utf8 == nullptr) return false;
        value = std::make_unique<std::string>(utf8, static_cast<std::size_t>(size));
        value->resize(std::strlen(value->c_str()));
        return true;
    }
};

// The UTF-8 text cut to at most `bytes` bytes, never inside a character.
void CutOnCharacterBoundary(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    std::size_t end = bytes;
    // Continuation bytes are 10xxxxxx: step back to the start of the character they continue.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

bool CheckDword(const char* function, const char* name, std::int64_t value) {
    if (value >= 0 && value <= kLargestDword) return true;
    PyErr_Format(PyExc_ValueError, "%s: %s must lie in 0 to 4294967295, not %lld", function, name,
                 static_cast<long long>(value));
    return false;
}

// The host's timeline functions work on an open evidence object; 0 is none.
bool CheckEvidence(const char* function, host::Handle evidence) {
    if (evidence != nullptr) return true;
    PyErr_Format(PyExc_ValueError, "%s: hEvidence 0 is no evidence object", function);
    return false;
}

host::EventInfo NewRecord(host::Handle evidence) {
    host::EventInfo record{};
    record.size = host::kEventInfoSize;
    record.evidence = evidence;
    return record;
}

}  // namespace

PyObject* xwf_AddEvent(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, Int64, Int64, OptionalMinusOne32, OptionalMinusOne64, OptionalDescription,
                OptionalInt32>(
        args, count, "AddEvent",
        [](host::Handle evidence, std::int64_t eventType, std::int64_t timestamp, std::int32_t itemId,
           std::int64_t offset, const std::unique_ptr<std::string>& description, std::int32_t flags) -> PyObject* {
            if (!CheckEvidence("AddEvent", evidence) || !CheckDword("AddEvent", "eventType", eventType))
                return nullptr;
            if (timestamp < 0) {
                return PyErr_Format(PyExc_ValueError,
                                    "AddEvent: timestamp is a FILETIME (100 ns since 1601) and cannot be %lld",
                                    static_cast<long long>(timestamp));
            }
            const std::uint32_t eventFlags = static_cast<std::uint32_t>(flags);
            if ((eventFlags & ~kEventFlags) != 0) {
                return PyErr_Format(PyExc_ValueError,
                                    "AddEvent: flags 0x%x are not an event's: use a sum of 0x04, 0x08, 0x10, 0x20 "
                                    "and 0x40",
                                    static_cast<unsigned>(eventFlags & ~kEventFlags));
            }
            host::EventInfo record = NewRecord(evidence);
            record.eventType = static_cast<std::uint32_t>(eventType);
            record.flags = eventFlags;
            record.timeLow = static_cast<std::uint32_t>(static_cast<std::uint64_t>(timestamp));
            record.timeHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(timestamp) >> 32);
            record.itemId = itemId;
            record.offset = offset;
            std::string text;
            if (description) {
                text = *description;
                CutOnCharacterBoundary(text, kDescriptionBytes);
                record.description = text.data();
            }
            return FromSigned32(host::functions.XWF_AddEvent(&record));
        });
}

PyObject* xwf_GetEvent(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, Int64>(
        args, count, "GetEvent", [](host::Handle evidence, std::int64_t eventNumber) -> PyObject* {
            if (!CheckEvidence("GetEvent", evidence) || !CheckDword("GetEvent", "eventNo", eventNumber))
                return nullptr;
            const auto description = std::make_unique<char[]>(kDescriptionBuffer);
            host::EventInfo record = NewRecord(evidence);
            record.itemId = -1;
            record.offset = -1;
            record.description = description.get();
            const std::uint32_t length =
                host::functions.XWF_GetEvent(static_cast<std::uint32_t>(eventNumber), &record);
            if (length == kNoEvent) return NewNone();
            // The text ends at its NUL, at the length the host gave, or at
            // the buffer's end, whichever comes first.
            const std::size_t bounded = strnlen(description.get(), std::min<std::size_t>(length, kDescriptionBuffer));
            const std::uint64_t time = (std::uint64_t{record.timeHigh} << 32) | record.timeLow;
            // A host that cut a character in two leaves a replacement
            // character, not an exception.
            return Pack(FromUnsigned32(record.eventType), FromUnsigned32(record.flags), FromUnsigned64(time),
                        FromSigned32(record.itemId), FromSigned64(record.offset),
                        PyUnicode_DecodeUTF8(description.get(), static_cast<Py_ssize_t>(bounded), "replace"));
        });
}
