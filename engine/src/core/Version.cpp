#include "engine/core/Version.h"

namespace engine {
const char* Version() { return "0.1.0"; }
}
