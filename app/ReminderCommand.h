#pragma once

#include <string>

#include "Options.h"

namespace lather {

// `lather --notify-now`: shows the reminder the options describe on the desktop (or, without a
// desktop notification service, as one info line in the log) and, for a repeating one, hands the
// next occurrence back to the user's service manager. `program` is the game's own file. Returns 0.
int RunNotifyNow(const Options& options, const std::string& program);

}  // namespace lather
