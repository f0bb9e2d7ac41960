// The records' layouts are checked where they are declared; compiling the
// declarations here checks them in every build.
#include "host/host_records.h"
#include "host/unwrapped_host_function_types.h"
