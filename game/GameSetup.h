#pragma once

namespace engine {
class Runtime;
}

namespace lather {

// Registers every component type of the game and hands the lower folders the scenes' parts (once).
void RegisterGameTypes();
// Gives the runtime the game's scenes and build list.
void InstallGame(engine::Runtime& runtime);

}  // namespace lather
