// An image that stops short of what its file system or partition table
// needs (a copy cut off), read on as if it went on with zeros: only when
// the examiner allows it (--allow-incomplete), and always with a warning.
#pragma once

#include <cstdint>

#include <tsk/libtsk.h>

namespace xthost {

// An image of `size` bytes whose first bytes are `inner`'s and the rest
// zeros; it owns `inner` and closes it. Null (and `inner` closed) when TSK
// cannot make it.
TSK_IMG_INFO* PadImage(TSK_IMG_INFO* inner, std::int64_t size);

}  // namespace xthost
