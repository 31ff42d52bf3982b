#pragma once

#include "game/cutting/cPlane.h"

namespace lather {

// The plane of the older cutter: the same record.
using cPlane1 = cPlane;

}  // namespace lather
