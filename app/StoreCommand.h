#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lather {

// `lather store dump|set ...` for designers and testers; `args` are the words after "store".
// Returns the process exit code: 0, 2 for bad arguments, 3 when the data directory cannot be used.
int RunStoreCommand(const std::vector<std::string>& args);
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lather
