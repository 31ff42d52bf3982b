#pragma once

#include "game/cutting/yStage.h"

namespace lather {

// The layer record of the older cutter: the same record.
using yStage1 = yStage;

}  // namespace lather
