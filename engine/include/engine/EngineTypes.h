#pragma once

namespace engine {

// Registers every component type of the engine with the type registry (once; later calls do nothing).
void RegisterEngineTypes();

}  // namespace engine
