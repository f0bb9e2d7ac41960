// Everything a script can ask the host about opened evidence, asked through
// the host's XWF_* functions: each volume's names, geometry and properties,
// its sectors described, and every item's facts, data and digests. The
// evidence fuzz target and the hostile-evidence test walk each input so.
#pragma once

#include <cstdint>

#include "xthost/evidence/evidence.h"

namespace xthost_test {

// Attaches the evidence to the host for the walk and detaches it after.
// Sectors are described up to `sectorQueries` per volume (spread over the
// volume), item data read up to `itemBytes` per item.
void WalkEvidence(xthost::Evidence& evidence, std::int64_t sectorQueries = 4096, std::int64_t itemBytes = 1 << 22);

}  // namespace xthost_test
