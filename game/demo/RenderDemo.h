#pragma once

namespace engine {
class Runtime;
}

namespace lather {

// "RenderDemo": a small code-built scene that shows what the renderer draws (lit and textured
// meshes, a see-through material, a blend shape animating, confetti, a pouring stream and a
// coin burst). Appended to the end of the build list.
void RegisterRenderDemo(engine::Runtime& runtime);

}  // namespace lather
