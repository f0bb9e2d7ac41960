// The types of host functions that are bound by name (required or optional)
// but that no xwf function calls yet, as the host declares them. Their
// table entries keep the uncalled type until a function calls them.
#pragma once

#include <cstdint>

#include "host/host_function_types.h"
#include "host/host_records.h"

namespace host {

using GetEvObjReportTableAssocsFn = void* (*)(Handle evidence, std::int32_t flags, std::int32_t* value);
// No length argument: the buffer must hold at least 256 units.
using GetColumnTitleFn = std::int32_t (*)(std::uint16_t windowNumber, std::uint16_t columnIndex, char16_t* buffer);
using GetCellTextFn = std::int32_t (*)(std::int32_t itemId, void* pointer, std::uint32_t flags,
                                       std::uint16_t columnIndex, char16_t* buffer, std::uint32_t bufferUnits);

}  // namespace host
