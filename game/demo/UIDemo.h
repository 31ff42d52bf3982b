#pragma once

namespace engine {
class Runtime;
}

namespace lather {

// "UIDemo": a code-built scene that shows the interface pieces: a panel, buttons with labels, a
// filling bar, a radial dial, texts and a gradient card. Pressing "Play" counts presses in the title;
// "Shop" toggles the card. Appended to the end of the build list.
void RegisterUIDemo(engine::Runtime& runtime);

}  // namespace lather
