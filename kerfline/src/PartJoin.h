#pragma once

// The parts that workers sorted, joined in order into the workspace's own lists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SliceState.h"
#include "TriangleSplit.h"

namespace Kerfline::detail {

// Joins the workers' parts in order into the workspace's own lists, as one worker would have written
// them: their pieces renumbered after the earlier parts' pieces.
// ws.submeshHasUpper and ws.submeshHasLower (one entry a submesh) learn whether any part filed a
// triangle there; keys says whether the pieces carry edge keys (the watertight split).
void JoinParts(std::size_t partCount, std::size_t submeshCount, AttributeFlags flags, bool keys,
               SliceState& ws);

}  // namespace Kerfline::detail
