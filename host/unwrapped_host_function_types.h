// The types of host functions that are bound by name (required or optional)
// but that no xwf function calls yet, as the host declares them. Their
// table entries keep the uncalled type until a function calls them.
#pragma once

#include <cstdint>

#include "host/host_function_types.h"
#include "host/host_records.h"

namespace host {

// `langs` null keeps the examiner's OCR languages; the result is flags.
using PrepareTextAccessFn = std::uint32_t (*)(std::uint32_t flags, char* langs);
// `*result` above 0 is success; the two sizes are in bytes, and the buffer
// is released with XWF_ReleaseMem.
using GetTextFn = void* (*)(Handle item, std::uint32_t flags, std::int32_t* result, std::uint32_t* usedBytes,
                            std::uint32_t* allocatedBytes);

}  // namespace host
