#include "engine/core/Version.h"
