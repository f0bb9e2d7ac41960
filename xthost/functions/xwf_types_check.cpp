// Every XWF_* function the extension calls, the optional ones too, has
// exactly the type the extension calls it with.
#include <type_traits>

#include "host/host_function_types.h"
#include "host/optional_host_functions.h"
#include "host/unwrapped_host_function_types.h"
#include "xthost/functions/xwf_functions.h"

namespace {
#define HOST_FUNCTION(name, type)                                                                              \
    static_assert(std::is_same_v<host::type, host::UncalledFn> || std::is_same_v<decltype(&name), host::type>, \
                  #name " has the type the extension calls it with");
#include "host/host_function_names.def"
#undef HOST_FUNCTION
#define OPTIONAL_HOST_FUNCTION(name, type, firstVersion)                                \
    static_assert(std::is_same_v<decltype(&name), host::type>, #name " has the type the extension calls it with");
#include "host/optional_host_function_names.def"
#undef OPTIONAL_HOST_FUNCTION
// Those it looks up but does not call yet have the host's types too.
static_assert(std::is_same_v<decltype(&XWF_PrepareTextAccess), host::PrepareTextAccessFn>);
static_assert(std::is_same_v<decltype(&XWF_GetText), host::GetTextFn>);
}  // namespace
