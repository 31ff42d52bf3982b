#include "engine/core/Version.h"

namespace engine {
// The project's version, from the top-level CMakeLists.txt.
const char* Version() {
    return LATHER_VERSION;
}
}  // namespace engine
