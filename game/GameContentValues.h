#pragma once

namespace lather {

// The value types the game's content sets that the engine's content module does not read yet:
// sound clips by file, and the interface's image and text settings. Once.
void RegisterGameContentValues();

}  // namespace lather
