// A check of an NTFS file record (its update sequence already applied) for
// what The Sleuth Kit would read past: an attribute whose name runs beyond
// the attribute. TSK compares such a name for as many bytes as its length
// claims, and so reads past the record's buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace xthost {

// Why TSK must not parse the record; empty when nothing in it is read past.
// Attributes TSK itself refuses (a length that leaves the record) end the
// check: TSK reports those.
std::string NtfsRecordOverrun(std::span<const std::uint8_t> record);

}  // namespace xthost
